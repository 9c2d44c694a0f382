#pragma once

// editor_playtest: brings the designer back from a play-test. The editor puts it on an object kept
// across scene changes before it loads the "game" scene with the level being edited; it loads the
// "editor" scene again, and goes with it, when the player leaves the level (a button of the win or lose
// window, the pause menu's leave) or presses Escape.

#include "platform/scene/component.h"

namespace teatime {

class editor_playtest : public Component {
  public:
    void Update() override;

  private:
    void Back(const std::string& how);
};

} // namespace teatime
