#pragma once

// dialogue_stage: the part of the window a scene leaves to a character's dialogue, so that the speaker
// and the speech cloud cover nothing the player needs (the level's goal panel and booster bar, the map's
// panels and buttons). The dialogue window asks the scene for it when a dialogue opens and when the
// window changes size; in a scene that offers none, the dialogue stands in the middle of the window.

#include "platform/scene/geometry.h"

namespace teatime {

class dialogue_stage {
  public:
    virtual ~dialogue_stage() = default;
    // Window pixels, origin at the upper-left corner, y down.
    virtual Rect DialogueStage() const = 0;
};

// Where the dialogue's parts are anchored, in the units of the window's canvas (y up): `group`, the box
// of the speaker and the cloud around that point, stands at the bottom of `stage` (in its middle when
// the stage is too low for it), centred across it, and inside `window` (centred on it where it is the
// larger).
Vec2 DialogueAnchor(const Rect& window, const Rect& stage, const Rect& group);

} // namespace teatime
