#include "platform/backend/headless/wav_length.h"

#include <cstdint>
#include <cstring>

namespace teatime {

namespace {
uint32_t ReadU32(std::span<const std::byte> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool TagIs(std::span<const std::byte> b, size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}
} // namespace

std::optional<double> WavSeconds(std::span<const std::byte> bytes) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    uint32_t byte_rate = 0;
    size_t at = 12;
    // Chunks are walked by their declared sizes, each checked against what is left of the file.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = ReadU32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            return std::nullopt;
        }
        if (TagIs(bytes, at, "fmt ") && size >= 16) {
            byte_rate = ReadU32(bytes, body + 8);
        } else if (TagIs(bytes, at, "data")) {
            if (byte_rate == 0) {
                return std::nullopt;
            }
            return static_cast<double>(size) / static_cast<double>(byte_rate);
        }
        at = body + size + (size & 1u);
    }
    return std::nullopt;
}

} // namespace teatime
