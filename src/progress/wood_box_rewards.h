#pragma once

// What a wood box on the map can hold. The value is also the place of its icon in the loading
// manager's `wood_boxes_rewards_icos`.

#include <cstdint>

#include "progress/player_data.h"

namespace teatime {

enum class WoodBoxRewars : int32_t {
    hummer = 0,
    unstep = 1,
    mix = 2,
    black_cookie = 3,
    teapot = 4,
    cup = 5,
    black_cookie_level_start = 6,
    money = 7,
};

inline constexpr int32_t kWoodBoxRewardCount = 8;

// One reward of the box: `count` of the counter `type` fills.
struct WoodBoxPrize {
    BoosterType type = BoosterType::hammer;
    int32_t count = 0;
};

// One of each booster, or 20 coins.
constexpr WoodBoxPrize PrizeOf(WoodBoxRewars r) {
    switch (r) {
    case WoodBoxRewars::hummer:
        return {BoosterType::hammer, 1};
    case WoodBoxRewars::unstep:
        return {BoosterType::unstep, 1};
    case WoodBoxRewars::mix:
        return {BoosterType::max, 1};
    case WoodBoxRewars::black_cookie:
        return {BoosterType::cookie, 1};
    case WoodBoxRewars::teapot:
        return {BoosterType::level_teapot, 1};
    case WoodBoxRewars::cup:
        return {BoosterType::level_cup, 1};
    case WoodBoxRewars::black_cookie_level_start:
        return {BoosterType::level_cookie, 1};
    case WoodBoxRewars::money:
        return {BoosterType::money, 20};
    }
    return {BoosterType::money, 0};
}

} // namespace teatime
