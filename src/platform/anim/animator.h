#pragma once

// animator: a small controller of states, each playing one clip. A trigger ("scaleup", "death", "hint")
// starts its state from any state; when a state's clip (not looping) ends, the controller goes on to the
// state's `next`, by default the idle state. Unknown triggers are ignored.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip_player.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_data.h"

namespace teatime {

struct AnimatorState {
    std::string name;
    ClipRef clip;        // may be empty: a state that holds the pose
    std::string trigger; // the trigger that starts it; its name by default
    std::string next;    // where it goes when its clip ends; "idle" by default, empty to stay
};

class Animator final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::animator;
    Animator() : Component(kKind) {}
    std::string idle_state = "idle";
    float speed = 1.0f;
    bool unscaled_time = false;

    void ReadSettings(SettingsReader& settings) override;
    void Start() override;

    void SetTrigger(std::string_view trigger);
    // Enters a state by name; false when there is none.
    bool Play(std::string_view state);
    const std::string& CurrentState() const { return current_; }

    // The engine's animation step; with `may_owe` (nothing draws) a quiet step may leave its pose owed.
    void Advance(float dt, bool may_owe);
    // Frame skipping (tasks/frame_skip.h): steps of `dt` that only put on a pose, and those steps taken.
    uint64_t IdleSteps(float dt, uint64_t limit) const;
    void SkipSteps(float dt, uint64_t steps);

  private:
    const AnimatorState* FindState(std::string_view name) const;
    void Enter(const AnimatorState& state);

    // Read once from the settings and shared by every copy of a template's animator: they never change.
    std::shared_ptr<const std::vector<AnimatorState>> states_ = std::make_shared<const std::vector<AnimatorState>>();
    ClipPlayer player_;
    std::string current_;
    // Counts the states entered, so that a step can tell that an event moved the controller on.
    uint32_t entries_ = 0;
};

} // namespace teatime
