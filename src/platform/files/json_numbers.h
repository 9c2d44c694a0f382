#pragma once

#include <cstdint>
#include <limits>

namespace teatime {

// Reads a JSON integer that fits a signed 32-bit number; anything else (a fraction, a string, a number
// out of range) is refused, so stored files never wrap round silently.
template <typename Json> bool ReadInt32(const Json& json, int32_t& out) {
    if (!json.is_number_integer()) {
        return false;
    }
    if (json.is_number_unsigned()) {
        auto v = json.template get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    auto v = json.template get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace teatime
