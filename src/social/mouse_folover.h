#pragma once

// mouse_folover: a hand that follows the mouse pointer over everything, for recording the game
// being played with a mouse as if by a finger. Its object lives across scene changes; it is shown
// only when the run was started with "--pointer-hand".
// Children: "root" (a rectangle over the whole screen) and "hand" under it.

#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class RectTransform;

class mouse_folover : public Component {
  public:
    Handle<RectTransform> root;
    Handle<RectTransform> hand;
    Vec2 vp{0, 0}; // the pointer in root's local units

    void Awake() override;
    void Update() override;
};

} // namespace teatime
