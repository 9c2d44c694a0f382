#pragma once

// A level handed to the level screen from outside the collection: the simulator's level, or the level of
// a recorded game being played back. Provided to the engine as a service; while it is there the level
// screen plays this record as it stands, places only the start boosters named here, and records nothing
// in the player's progress. A record that is a level of the collection (`collection_index`) opens with
// that level's dialogue, as it does in the game; any other record opens with none.

#include "board/board_records.h"
#include "board/level_records.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace teatime {

struct LevelToPlay {
    LevelSave level;
    LevelBoosters boosters;
    // The level's place in the collection, or -1 for a level from elsewhere.
    int32_t collection_index = -1;
};

// What a recording of one level carries in its header besides the input: the random seed the level ran
// with, the level record as played and the start boosters it began with.
//   {"seed":S,"level":{...},"start_boosters":{"cup":false,"teapot":false,"cookie":false}}
struct RecordedLevel {
    uint64_t seed = 0;
    LevelToPlay play;
};

nlohmann::ordered_json RecordedLevelHeader(const RecordedLevel& recorded);
// Fails with a message on a header that names no level and seed; missing start boosters mean none.
std::optional<RecordedLevel> RecordedLevelFromHeader(const nlohmann::ordered_json& header,
                                                     std::string& error);

} // namespace teatime
