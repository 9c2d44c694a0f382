/*
 * Derives what the map shows from the player's progress and works out the changes to be stored.
 * Level indices start at 0 and double as node indices; only LevelDigits adds one, for display.
 * Results depend on the arguments alone, apart from the ticks held in StartBoosterChoice. Nothing
 * is saved here: DropMapCoins edits the progress in place and reports a change, while
 * WithMapDialogShown hands back a new bit set for the caller to store.
 */
#include "map/map_rules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "map/map_layout.h"

namespace teatime {

const char* NodeLookChild(NodeLook look) {
    switch (look) {
    case NodeLook::close:
        return "close";
    case NodeLook::open:
        return "open";
    case NodeLook::one_star:
        return "1";
    case NodeLook::two_stars:
        return "2";
    case NodeLook::three_stars:
        return "3";
    case NodeLook::none:
        break;
    }
    return "";
}

NodeLook NodeState::Look() const {
    if (!is_open) {
        return NodeLook::close;
    }
    switch (stars) {
    case 0:
        return NodeLook::open;
    case 1:
        return NodeLook::one_star;
    case 2:
        return NodeLook::two_stars;
    case 3:
        return NodeLook::three_stars;
    // A star count outside 0 to 3 gives none, which NodeLookChild turns into an empty name.
    default:
        return NodeLook::none;
    }
}

// Nodes without an entry keep the closed default. If two entries name the same level, the later
// one wins.
std::vector<NodeState> NodeStates(const Map& progress, int nodes) {
    std::vector<NodeState> states(static_cast<size_t>(std::max(0, nodes)));
    for (const MapData& entry : progress.datas) {
        if (entry.level_num >= 0 && entry.level_num < nodes) {
            states[static_cast<size_t>(entry.level_num)] = {true, entry.stars_count, entry.score_count};
        }
    }
    return states;
}

// Uses the entry count, not level_num, so it relies on the list holding one entry per level, in
// order from 0.
int LastLevel(const Map& progress) {
    return static_cast<int>(progress.datas.size()) - 1;
}

int AvatarLevel(const Map& progress, int nodes) {
    // The inner max keeps the upper bound at 0 or more, as std::clamp requires, even without
    // nodes. Empty progress (-1) becomes 0.
    return std::clamp(LastLevel(progress), 0, std::max(0, nodes - 1));
}

std::vector<int> LevelDigits(int level_index) {
    // Widened before adding, so the largest int cannot overflow.
    const std::string text = std::to_string(static_cast<int64_t>(level_index) + 1);
    std::vector<int> digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c - '0');
        }
    }
    return digits;
}

std::vector<float> DigitOffsets(int count, float step) {
    std::vector<float> offsets;
    for (int i = 0; i < count; ++i) {
        // Three digits at step 76 land on -76, 0 and 76; two land on -38 and 38.
        offsets.push_back(step * (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f));
    }
    return offsets;
}

std::string LivesTimerText(TimeSpan remaining) {
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count();
    // 244001 ms rounds up to 245 s, shown as "4:05"; overdue time shows "0:00". Minutes are not
    // split into hours, so 3600 s reads "60:00".
    const int64_t seconds = std::max<int64_t>(0, (ms + 999) / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

bool DropMapCoins(Map& progress, const MapLayout& layout, int nodes, int32_t coin_value) {
    bool changed = false;
    for (MapData& entry : progress.datas) {
        // The range test precedes CoinPosition, so the layout is asked only about levels that have
        // a node.
        if (entry.stars_count < 3 || entry.coins_drop || entry.level_num < 0 || entry.level_num >= nodes) {
            continue;
        }
        const Vec2 at = layout.CoinPosition(entry.level_num);
        progress.coins.push_back(MapCoin{coin_value, at.x, at.y});
        entry.coins_drop = true;
        changed = true;
    }
    return changed;
}

BoosterType StartBoosterChoice::TypeOf(int button) {
    switch (button) {
    case 1:
        return BoosterType::level_cup;
    case 2:
        return BoosterType::level_teapot;
    case 3:
        return BoosterType::level_cookie;
    default:
        return BoosterType::money;
    }
}

const char* StartBoosterChoice::KeyOf(BoosterType type) {
    switch (type) {
    case BoosterType::level_cup:
        return "GameLevelCup";
    case BoosterType::level_teapot:
        return "GameLevelTeapot";
    case BoosterType::level_cookie:
        return "GameLevelCookie";
    default:
        return "";
    }
}

bool StartBoosterChoice::Toggle(int button, bool available) {
    // The range check must come before the array access below, since button - 1 is the index.
    if (button < 1 || button > kCount || !available) {
        return false;
    }
    bool& tick = ticked_[static_cast<size_t>(button - 1)];
    tick = !tick;
    return true;
}

bool StartBoosterChoice::Ticked(int button) const {
    return button >= 1 && button <= kCount && ticked_[static_cast<size_t>(button - 1)];
}

std::vector<BoosterType> StartBoosterChoice::Taken() const {
    std::vector<BoosterType> taken;
    for (int button = 1; button <= kCount; ++button) {
        if (Ticked(button)) {
            taken.push_back(TypeOf(button));
        }
    }
    return taken;
}

std::string OfferKey(std::span<const int32_t> offer_levels, int32_t level) {
    return std::find(offer_levels.begin(), offer_levels.end(), level) != offer_levels.end()
               ? "offer" + std::to_string(level)
               : std::string();
}

bool MapDialogShown(int32_t shown, size_t row) {
    // The row test comes first and keeps the shift below 32 bits. Shifting binds tighter than &,
    // so the row's bit is moved down and then masked.
    return row < kMapDialogRows && (static_cast<uint32_t>(shown) >> row & 1u) != 0;
}

int32_t WithMapDialogShown(int32_t shown, size_t row) {
    // Sets one bit and keeps the others: shown 5 with row 1 gives 7. Rows past the limit leave the
    // value as it was.
    return row < kMapDialogRows ? static_cast<int32_t>(static_cast<uint32_t>(shown) | 1u << row) : shown;
}

} // namespace teatime
