#pragma once

// The records of the stream, one call each, into a growing byte buffer. The generic writer
// (`nrbf::Write`) is built on this; so are the typed encoders of the game's files, which stream
// their records straight from the game's own records when encoding speed matters.

#include "platform/nrbf/nrbf.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace teatime::nrbf {

class RecordWriter {
  public:
    explicit RecordWriter(size_t expected_bytes = 256) {
        buffer_.resize(expected_bytes < 256 ? 256 : expected_bytes);
    }

    // Room for `n` more bytes, to be filled by the caller.
    uint8_t* Grow(size_t n) {
        if (used_ + n > buffer_.size()) {
            buffer_.resize(buffer_.size() * 2 > used_ + n ? buffer_.size() * 2 : used_ + n);
        }
        uint8_t* at = reinterpret_cast<uint8_t*>(buffer_.data()) + used_;
        used_ += n;
        return at;
    }
    void U8(uint8_t v) { *Grow(1) = v; }
    void Raw(uint64_t v, size_t n) {
        uint8_t* at = Grow(n);
        for (size_t i = 0; i < n; ++i) {
            at[i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    void I32(int32_t v) {
        uint8_t* at = Grow(4);
        uint32_t u = static_cast<uint32_t>(v);
        at[0] = static_cast<uint8_t>(u);
        at[1] = static_cast<uint8_t>(u >> 8);
        at[2] = static_cast<uint8_t>(u >> 16);
        at[3] = static_cast<uint8_t>(u >> 24);
    }
    void Boolean(bool v) { U8(v ? 1 : 0); }
    void Int32Run(const int32_t* values, size_t count) {
        uint8_t* at = Grow(4 * count);
        for (size_t i = 0; i < count; ++i, at += 4) {
            uint32_t u = static_cast<uint32_t>(values[i]);
            at[0] = static_cast<uint8_t>(u);
            at[1] = static_cast<uint8_t>(u >> 8);
            at[2] = static_cast<uint8_t>(u >> 16);
            at[3] = static_cast<uint8_t>(u >> 24);
        }
    }
    // A length-prefixed UTF-8 string.
    void String(std::string_view text);
    // A primitive value of a fixed-size type or a Char; Decimal is a String of its text.
    void Primitive(uint64_t bits, PrimitiveType type);

    void Header(int32_t root_id);
    void End();
    void Library(int32_t id, std::string_view name);
    // The record that carries a class's layout, up to its member values.
    void ClassLayout(int32_t id, const ClassInfo& info);
    // An object of a class whose layout came with the object `model_id`, up to its member values.
    void ClassWithId(int32_t id, int32_t model_id);
    // The record that opens an array, up to its elements, in the most compact record kind.
    void ArrayHeader(int32_t id, const ArrayInfo& info);
    void Reference(int32_t id);
    void Null();
    void NullRun(uint32_t count);

    std::vector<std::byte> Take() {
        buffer_.resize(used_);
        used_ = 0;
        return std::move(buffer_);
    }

  private:
    void TypeExtra(const MemberType& type);

    std::vector<std::byte> buffer_;
    size_t used_ = 0;
};

} // namespace teatime::nrbf
