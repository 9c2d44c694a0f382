#pragma once

// A level handed to the level screen from outside the collection: the simulator's level, or the level of
// a recorded game being played back. Provided to the engine as a service; while it is there the level
// screen plays this record as it stands, places only the start boosters named here, spends the booster
// bar's boosters from the counts given here (and offers no purchase), and records nothing in the
// player's progress. A record that is a level of the collection (`collection_index`) opens with that
// level's dialogue, as it does in the game; any other record opens with none.

#include "board/board_records.h"
#include "board/level_booster.h"
#include "board/level_records.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace teatime {

// The booster bar's boosters, counted by LevelBooster.
using BoosterCounts = std::array<int32_t, 4>;

struct LevelToPlay {
    LevelSave level;
    LevelBoosters boosters;
    BoosterCounts bar_boosters{};
    // The level's place in the collection, or -1 for a level from elsewhere.
    int32_t collection_index = -1;
};

// What a recording of one level carries in its header besides the input: the random seed the level ran
// with, the level record as played, the start boosters it began with and the booster bar's stock then.
//   {"seed":S,"level":{...},"start_boosters":{"cup":false,"teapot":false,"cookie":false},
//    "bar_boosters":{"hammer":0,"free_swap":0,"black_cookie":0,"mix":0}}
struct RecordedLevel {
    uint64_t seed = 0;
    LevelToPlay play;
};

nlohmann::ordered_json RecordedLevelHeader(const RecordedLevel& recorded);
// Fails with a message on a header that names no level and seed; missing start boosters or bar boosters
// mean none.
std::optional<RecordedLevel> RecordedLevelFromHeader(const nlohmann::ordered_json& header,
                                                     std::string& error);

} // namespace teatime
