#pragma once

// The player's counters and the booster kinds they count.

#include <cstdint>
#include <string_view>

namespace teatime {

// The member names double as text in analytics events ("9G_TBB_max"), so they are spelt as stored.
enum class BoosterType : int32_t {
    cookie = 0, // black cookie
    unstep = 1, // free swap
    max = 2,    // board mix
    hammer = 3,
    money = 4,     // coins as a reward or pack
    level_cup = 5, // start-of-level boosters
    level_teapot = 6,
    level_cookie = 7,
};

// "cookie", "unstep", ...; "" for a value outside the enumeration.
std::string_view BoosterTypeName(BoosterType type);

// The player's profile as the preferences store keeps it; every field is one key.
struct PlayerData {
    int32_t lifes = 5;
    int32_t money = 50;
    int32_t hammer_count = 3;
    int32_t unstep_count = 3;
    int32_t black_cookie_count = 1;
    int32_t mix_field_count = 1;
    int32_t level_cups = 1;
    int32_t level_teapots = 1;
    int32_t level_cookies = 0;
    int32_t music = 1;
    int32_t sounds = 1;

    bool operator==(const PlayerData&) const = default;
};

// The counter of the profile that `type` fills (coins for money); null for a value outside the kinds.
int32_t* CounterFor(PlayerData& counters, BoosterType type);
// The three boosters a level can be started with (cup, teapot, cookie).
bool IsStartBooster(BoosterType type);

inline constexpr int32_t kMaxLifes = 5;
// What leaving a level before it is won costs.
inline constexpr int32_t kLivesForLeaving = 1;

} // namespace teatime
