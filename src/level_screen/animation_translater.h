#pragma once

// animation_translater: lets events in scene animations reach the level screen. Its operations are
// called by name from clips: "GameCameraAnimationEnd" at the end of the opening camera move,
// "PauseSetActive" at the end of a window's closing clip, "DisableParent" where a child's clip ends its
// parent's showing.

#include "platform/scene/component.h"

namespace teatime {

class animation_translater : public Component {
  public:
    void Awake() override;

    void GameCameraAnimationEnd();
    void PauseSetActive();
    void DisableParent();
};

} // namespace teatime
