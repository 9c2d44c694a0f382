#pragma once

// animation: plays the clips it lists by name ("out", "pause_out"). Clips advance in the animation step of
// the frame loop, after the components' Update, in game time (or real time with `unscaled_time`).

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip_player.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_data.h"

namespace teatime {

class Animation final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::animation;
    Animation() : Component(kKind) {}
    std::vector<ClipRef> clips;
    // Played when the component starts; empty for none.
    std::string play_automatically;
    float speed = 1.0f;
    bool unscaled_time = false;

    void ReadSettings(SettingsReader& settings) override;
    void Start() override;

    // Plays the clip from its start; false (and nothing changes) when it has no clip of that name.
    bool Play(std::string_view clip_name);
    void Stop();
    bool IsPlaying() const { return player_.IsPlaying(); }
    bool IsPlaying(std::string_view clip_name) const;
    bool HasClip(std::string_view clip_name) const;

    // The engine's animation step; with `may_owe` (nothing draws) a quiet step may leave its pose owed.
    void Advance(float dt, bool may_owe);
    // Frame skipping (tasks/frame_skip.h): steps of `dt` that only put on a pose, and those steps taken.
    uint64_t IdleSteps(float dt, uint64_t limit) const { return player_.IdleSteps(dt * speed, limit, true); }
    void SkipSteps(float dt, uint64_t steps);

  private:
    ClipPlayer player_;
};

} // namespace teatime
