#pragma once

// Hand-made streams for the reader's tests: records are written byte by byte, so a test can
// put objects in any order or break a stream exactly where it wants.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace teatime::nrbf::testing {

class StreamBytes {
  public:
    StreamBytes& U8(uint8_t v) {
        bytes_.push_back(std::byte{v});
        return *this;
    }
    StreamBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) {
            U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    StreamBytes& F32(float v) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        __builtin_memcpy(&bits, &v, 4);
        return I32(static_cast<int32_t>(bits));
    }
    StreamBytes& Str(std::string_view text) {
        size_t length = text.size();
        do {
            uint8_t b = length & 0x7f;
            length >>= 7;
            U8(length != 0 ? (b | 0x80) : b);
        } while (length != 0);
        for (char c : text) {
            U8(static_cast<uint8_t>(c));
        }
        return *this;
    }

    StreamBytes& Header(int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    StreamBytes& Reference(int32_t id) { return U8(9).I32(id); }
    StreamBytes& End() { return U8(11); }

    size_t size() const { return bytes_.size(); }
    const std::vector<std::byte>& bytes() const { return bytes_; }
    std::span<const std::byte> span() const { return bytes_; }

  private:
    std::vector<std::byte> bytes_;
};

} // namespace teatime::nrbf::testing
