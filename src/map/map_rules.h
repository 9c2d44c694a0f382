#pragma once

// The map screen's rules, without scene objects: what each node shows for the player's progress,
// where the avatar stands, how a level number is lettered, the lives countdown, the coins that
// three-star wins leave on the path, and the start boosters ticked in the level window.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "progress/map_records.h"
#include "progress/player_data.h"
#include "progress/timer.h"

namespace teatime {

class MapLayout;

// What a node shows: its child of that name is the one shown.
enum class NodeLook { close, open, one_star, two_stars, three_stars, none };
const char* NodeLookChild(NodeLook look);

struct NodeState {
    bool is_open = false;
    int32_t stars = 0;
    int32_t score = 0;

    NodeLook Look() const;
    bool operator==(const NodeState&) const = default;
};

// The state of each of `nodes` nodes (node i stands for level i): a node is open when the progress
// has an entry for its level, with that entry's stars and score; entries for levels without a node
// are not shown.
std::vector<NodeState> NodeStates(const Map& progress, int nodes);

// The highest open level: the last entry of the progress list (-1 with none).
int LastLevel(const Map& progress);
// The level the avatar stands on: the highest open level, but never beyond the last node. Once the
// last level of the collection is won the progress opens one that does not exist; the avatar stays
// on the last real node.
int AvatarLevel(const Map& progress, int nodes);

// The decimal digits of a level shown to the player (index + 1), left to right.
std::vector<int> LevelDigits(int level_index);
// The horizontal offsets of `count` digits `step` apart, centred on 0.
std::vector<float> DigitOffsets(int count, float step);

// "4:05": minutes and seconds of the time to the next life, whole seconds rounded up so that 0:00
// means the life is there.
std::string LivesTimerText(TimeSpan remaining);

// Map coins. The first time a level is won with three stars, a coin of `coin_value` is laid on the
// path beside its node and the level's record remembers it (`coins_drop`), so the coin is laid once
// per level however often the level is won again; it stays in the progress until it is picked up.
// Returns whether the progress changed (and so must be saved).
bool DropMapCoins(Map& progress, const MapLayout& layout, int nodes, int32_t coin_value);

// The special offer shows once per install at each of `offer_levels` (level indices) when that level
// is the highest open one; the preferences key "offer" + the index ("offer14") says it has been shown.
// Empty when `level` is not an offer level.
std::string OfferKey(std::span<const int32_t> offer_levels, int32_t level);

// The map's dialogue rows already shown, kept under "MapDialog" as one bit per row (rows 0 to 30).
inline constexpr size_t kMapDialogRows = 31;
bool MapDialogShown(int32_t shown, size_t row);
int32_t WithMapDialogShown(int32_t shown, size_t row);

// The start boosters of the level window: cup, teapot, cookie (buttons 1 to 3).
class StartBoosterChoice {
  public:
    static constexpr int kCount = 3;
    static BoosterType TypeOf(int button); // button 1..3; other values give BoosterType::money
    static const char* KeyOf(BoosterType type);

    void Clear() { ticked_ = {}; }
    // Ticks or unticks button 1..3; `available`: the profile has one. Nothing changes when it has
    // none (the shop is asked instead) or for another button. Returns whether it changed.
    bool Toggle(int button, bool available);
    bool Ticked(int button) const;
    // The ticked boosters, in the order they are taken: cup, teapot, cookie.
    std::vector<BoosterType> Taken() const;

  private:
    std::array<bool, kCount> ticked_{};
};

} // namespace teatime
