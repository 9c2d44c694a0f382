#pragma once

// Plays one clip at a time on an object: advances its time, applies its curves and fires each event once,
// including events that a long frame steps over.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_data.h"

namespace teatime {

class SceneObject;

class ClipPlayer {
  public:
    void Play(ClipRef clip);
    void Stop();
    bool IsPlaying() const { return playing_; }
    const ClipRef& Clip() const { return clip_; }
    float Time() const { return time_; }

    // Advances by `dt` seconds, applies the pose to `root` and sends the events passed to `root`.
    // Returns true when a clip that does not loop has reached its end in this step.
    bool Advance(SceneObject& root, float dt);

    // Frame skipping (tasks/frame_skip.h): of the next `limit` steps of `dt` each, how many in a row would
    // fire no event, end or wrap the clip, or switch an object on or off; and the same steps taken without
    // those frames, putting on the pose of the last one.
    uint64_t IdleSteps(float dt, uint64_t limit) const;
    void SkipSteps(SceneObject& root, float dt, uint64_t steps);

  private:
    void FireEvents(SceneObject& root, float from, float to, bool include_from);

    ClipRef clip_;
    ClipTargets targets_;
    // Counts every Play and Stop, so that a step can tell that an event started or stopped a clip (the
    // same clip started again included).
    uint32_t plays_ = 0;
    float time_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false;
};

} // namespace teatime
