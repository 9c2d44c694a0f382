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
    void Des();

  private:
    float age_ = 0.0f;
};

} // namespace teatime
