#pragma once

// What the board tells the level screen: every goal event and score, a spent step, the end of a free
// swap. The level screen's controller implements it; the board finds it on the scene and tells nothing
// when there is none.

#include "board/level_records.h"
#include "platform/scene/component.h"

namespace teatime {

class SceneObject;

class board_reports : public Component {
  public:
    // `count` units of `goal` (points for `score`), flying from `from`, the view of the cell they came from.
    virtual void SetGoal(GoalType goal, int32_t count, SceneObject* from) = 0;
    // An ordinary swap made a line: one step fewer.
    virtual void SetStep() = 0;
    // The free swap has been used (`back` refunds it, `act` says it acted).
    virtual void CancelWithoutStep(bool back, bool act) = 0;
};

} // namespace teatime
