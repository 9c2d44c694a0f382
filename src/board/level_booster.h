#pragma once

// The four boosters of the level's booster bar, as the board knows them: the hammer clears one chosen
// element, the free swap lets the next swap stand without a line and without a step, the black cookie
// fires a colour bomb at a chosen element's colour, and the mix regrows the plain elements.

#include <array>
#include <cstdint>
#include <string_view>

namespace teatime {

enum class LevelBooster : uint8_t { hammer, free_swap, black_cookie, mix };

inline constexpr std::array<LevelBooster, 4> kLevelBoosters = {LevelBooster::hammer, LevelBooster::free_swap,
                                                               LevelBooster::black_cookie, LevelBooster::mix};

// "hammer", "free_swap", "black_cookie", "mix": the trace's and the command line's names.
constexpr std::string_view LevelBoosterName(LevelBooster b) {
    switch (b) {
    case LevelBooster::hammer:
        return "hammer";
    case LevelBooster::free_swap:
        return "free_swap";
    case LevelBooster::black_cookie:
        return "black_cookie";
    case LevelBooster::mix:
        return "mix";
    }
    return "";
}

constexpr size_t LevelBoosterIndex(LevelBooster b) {
    return static_cast<size_t>(b);
}

} // namespace teatime
