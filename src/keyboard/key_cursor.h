#pragma once

// key_cursor: what the board's cursor and the map's share: a picture in the world (the object's child
// "mark") shown on the cell or node the keys chose and hidden when the mouse or a finger is used, and the
// registration with keyboard_play when the screen starts.

#include "keyboard/key_receiver.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class key_cursor : public Component, public key_receiver {
  public:
    void Awake() override;
    void Start() override;
    void PointerUsed() override { HideMark(); }

  protected:
    bool Shown() const { return shown_; }
    // The mark at a world point, `size` world units across (none: as it is).
    void ShowMark(Vec2 at, float size = 0.0f);
    void HideMark();

  private:
    ObjectRef mark_;
    bool shown_ = false;
};

} // namespace teatime
