#pragma once

// ui_click_feedback: what a button does for the player's senses when it is clicked, set in scene data
// without code: a sound and an animation clip on the button itself (a little bounce). The button's own
// on-click actions run as well; this only adds the feedback.
//
//   {"type": "ui_click_feedback", "sound": "sounds/button_sound", "volume": 1.0, "animation": "press"}

#include <string>

#include "platform/scene/component.h"

namespace teatime {

class UiClickFeedback : public Component {
  public:
    // A clip under the generated assets ("sounds/button_sound"); empty for none.
    std::string sound;
    float volume = 1.0f;
    // A clip of the object's animation component; empty for none.
    std::string animation;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void OnDestroy() override;

    // What a click does; the button calls it.
    void Play();

  private:
    int click_id_ = 0;
};

} // namespace teatime
