#pragma once

// What the board tells the level screen: every goal event and score, a spent step, a booster that acted. The
// level screen's controller implements it; the board finds it on the scene and tells nothing when there is
// none.

#include "board/level_booster.h"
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
    // A booster of the bar has acted on the board (the hammer's blow, the free swap starting, the black
    // cookie's bomb, the mix): it is paid for now.
    virtual void BoosterUsed(LevelBooster kind) = 0;

    // The end of a level. A board without a level screen plays on without windows.
    // The award banner: 3, 4 and 5 for combos, 100 for the level complete.
    virtual void SetAward(int32_t c) { (void)c; }
    // The steps left, and one taken off while they turn into bonuses after a win.
    virtual int32_t GetSteps() const { return 0; }
    virtual void MinusStep() {}
    // The won board has settled: the win window opens.
    virtual void WinAnimationEnded() {}
    // The lost board has settled and a second has passed: the lose window opens.
    virtual void LevelLoseEnd() {}
};

} // namespace teatime
