#pragma once

// destroy_anim: an effect object that removes itself, at the last event of its animation ("Des") or,
// when the scene gives it a lifetime, once that has passed.

#include "platform/scene/component.h"

namespace teatime {

class destroy_anim : public Component {
  public:
    float lifetime = 0.0f; // seconds; 0 leaves it to the animation event

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    // Frames skipped: the age counts on until the lifetime is up (or for ever, without one).
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override;
    void SkipFrames(const FrameSteps& steps, uint64_t frames) override;
    void Des();

  private:
    float age_ = 0.0f;
};

} // namespace teatime
