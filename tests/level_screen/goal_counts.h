// A level's goals given by name on a level of the test's own choosing, e.g.
// WithGoals(OpenLevel(), {.ice = 12, .cherries = 2}); every goal left out is 0.
#pragma once

#include <cstdint>

#include "board/level_records.h"

namespace teatime::testing {

struct GoalCounts {
    int32_t score = 0;
    int32_t ice = 0;
    int32_t cherries = 0;
    int32_t apples = 0;
    int32_t pink = 0;
    int32_t blue = 0;
};

inline LevelSave WithGoals(LevelSave level, const GoalCounts& goals) {
    level.goal_score = goals.score;
    level.goal_ices = goals.ice;
    level.goal_cherrys = goals.cherries;
    level.goal_apples = goals.apples;
    level.goal_pink = goals.pink;
    level.goal_blue = goals.blue;
    return level;
}

} // namespace teatime::testing
