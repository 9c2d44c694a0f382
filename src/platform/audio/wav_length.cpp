#include "platform/audio/wav_length.h"

#include <cstdint>
#include <string_view>

namespace teatime {

namespace {

uint32_t Le(std::span<const std::byte> b, size_t at, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        v |= static_cast<uint32_t>(std::to_integer<uint8_t>(b[at + static_cast<size_t>(i)])) << (8 * i);
    }
    return v;
}

bool TagIs(std::span<const std::byte> b, size_t at, std::string_view tag) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::to_integer<char>(b[at + i]) != tag[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<double> WavSeconds(std::span<const std::byte> bytes) {
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    uint32_t rate = 0;
    uint32_t frame_bytes = 0;
    bool have_format = false;
    // Chunks in any order, each padded to an even size; every size is checked against what is there.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            return std::nullopt;
        }
        if (TagIs(bytes, at, "fmt ")) {
            if (size < 16 || Le(bytes, body, 2) != 1) { // PCM only
                return std::nullopt;
            }
            rate = Le(bytes, body + 4, 4);
            frame_bytes = Le(bytes, body + 12, 2);
            have_format = true;
        } else if (TagIs(bytes, at, "data")) {
            if (!have_format || rate == 0 || frame_bytes == 0) {
                return std::nullopt;
            }
            return static_cast<double>(size / frame_bytes) / rate;
        }
        at = body + size + (size & 1u);
    }
    return std::nullopt;
}

} // namespace teatime
