#pragma once

// Plays one clip at a time on an object: advances its time, applies its curves and fires each event once,
// including events that a long frame steps over.
//
// Without a window nothing draws the pose a step puts on, so a step that fires no event, neither ends nor
// wraps the clip, and belongs to a clip that switches no object may leave its pose owed: the clip's time
// moves on by the same addition, and the engine puts the pose of that time on later (Engine's owed
// poses), before anyone looks at the objects it moves or the clip does more than a quiet step.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_data.h"

namespace teatime {

class Component;
class SceneObject;

class ClipPlayer {
  public:
    void Play(ClipRef clip);
    void Stop();
    bool IsPlaying() const { return playing_; }
    const ClipRef& Clip() const { return clip_; }
    float Time() const { return time_; }

    // Advances by `dt` seconds, applies the pose to `root` and sends the events passed to `root`.
    // Returns true when a clip that does not loop has reached its end in this step. With `owner` (the
    // component playing, given when nothing draws) a quiet step leaves its pose owed to the engine.
    bool Advance(SceneObject& root, float dt, Component* owner = nullptr);

    // Frame skipping (tasks/frame_skip.h): of the next `limit` steps of `dt` each, how many in a row would
    // fire no event, wrap the clip or switch an object on or off, nor end it (unless `quiet_end`, when
    // nothing follows its end: then the step that ends it and every one after are idle); and the same
    // steps taken without those frames, putting on the pose of the last one (or, with `owner`, leaving it
    // owed).
    uint64_t IdleSteps(float dt, uint64_t limit, bool quiet_end) const;
    void SkipSteps(SceneObject& root, float dt, uint64_t steps, Component* owner = nullptr);

    // The owed pose (for the engine, which keeps the list of them). The objects it would go onto: the
    // root, then each curve's object as last found, null where a curve has none.
    bool OwesPose() const { return owed_; }
    size_t PosedCount() const { return clip_ ? clip_->curves.size() + 1 : 0; }
    SceneObject* Posed(size_t i) const {
        return i == 0 ? const_cast<SceneObject*>(targets_.root) : targets_.At(i - 1);
    }
    // The pose of the clip's time put on those objects; or forgotten, a step about to put on its own.
    void PutOnOwedPose();
    void ForgetOwedPose() { owed_ = false; }

  private:
    void FireEvents(SceneObject& root, float from, float to, bool include_from);
    // Before a step that puts on a pose: an owed pose is forgotten when that pose goes onto the same
    // objects before anything else happens; otherwise (the clip's objects have changed since it was owed,
    // or events fire first) it goes on now.
    void SettleBeforeApply(SceneObject& root, bool applies_first);
    // The pose of this step left owed to the engine.
    void Owe(SceneObject& root, Component& owner);

    ClipRef clip_;
    ClipTargets targets_;
    // Counts every Play and Stop, so that a step can tell that an event started or stopped a clip (the
    // same clip started again included).
    uint32_t plays_ = 0;
    float time_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false;
    // The clip switches no object, so its pose may wait (set by Play).
    bool may_owe_ = false;
    bool owed_ = false;
};

} // namespace teatime
