#pragma once

// Decoding a stored file either gives the decoded value or says what was wrong and where.
// Errors are values the caller inspects; nothing here throws.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace teatime::nrbf {

struct Error {
    std::string message;
    size_t offset = 0; // byte offset in the stream where the fault was found

    // "offset 123: message", the form the tools and the log print.
    std::string Describe() const;
};

template <typename T> class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }

    const Error& error() const { return error_; }

  private:
    std::optional<T> value_;
    Error error_;
};

} // namespace teatime::nrbf
