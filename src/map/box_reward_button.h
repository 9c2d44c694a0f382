#pragma once

// box_reward_button: one box of the map's wood box window. A tap (its button's "Click") opens it: the
// map draws the reward, the box's slot shows it, and only the first box picked in a window counts.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace teatime {

class loading_manager;

class box_reward_button : public Component {
  public:
    Handle<loading_manager> lm;

    void Awake() override;
    void Click();
    // Closed again, its slot empty, for the next window.
    void Reset();
};

} // namespace teatime
