#pragma once

// Operations called by name: animation events, window answers ("ADSResult", "DialogEnd") and button
// actions reach a component through the name it registered, with an optional text or number argument.

#include <functional>
#include <string>
#include <variant>

namespace teatime {

class OperationArg {
  public:
    OperationArg() = default;
    OperationArg(int value) : value_(value) {}
    OperationArg(std::string value) : value_(std::move(value)) {}
    OperationArg(const char* value) : value_(std::string(value)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsInt() const { return std::holds_alternative<int>(value_); }
    bool IsString() const { return std::holds_alternative<std::string>(value_); }
    // The number, or `fallback` when the argument is not a number.
    int Int(int fallback = 0) const { return IsInt() ? std::get<int>(value_) : fallback; }
    // The text, or an empty text when the argument is not a text.
    const std::string& String() const;

    bool operator==(const OperationArg&) const = default;

  private:
    std::variant<std::monostate, int, std::string> value_;
};

using OperationFn = std::function<void(const OperationArg&)>;

} // namespace teatime
