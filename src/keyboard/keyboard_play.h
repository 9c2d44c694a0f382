#pragma once

// keyboard_play: the game played with the keyboard alone. One long-lived object made with the lobby reads
// the keys once a frame (key_bindings.h) and hands them out: Tab and Shift+Tab move a visible focus over
// the buttons of the open windows (focus_ring.h) and Enter presses the focused one; the directions, the
// pick and Escape go to the screen's own keyboard part (the board's cursor, the map's), which registers
// itself when it starts; what it does not take, the focus does. The focus frame and the screen's cursor
// show only once a key is used and hide when the mouse or a finger is.
//
// Its object carries a canvas drawn over every other one; the child "focus" is the frame put around the
// focused control (its own children are the frame's edges, anchored to its sides).

#include <optional>

#include "keyboard/focus_ring.h"
#include "keyboard/key_receiver.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace teatime {

class keyboard_play : public Component {
  public:
    // Canvas pixels the frame stands off the control's edges.
    float frame_margin = 14.0f;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    // The screen's keyboard part; it is dropped when its component goes.
    void SetReceiver(Component& owner, key_receiver& receiver);
    focus_ring& Focus() { return *ring_; }
    // Whether the focus frame is shown now.
    bool FocusShown() const;

  private:
    key_receiver* Receiver() const;
    bool Take(KeyCommand command);
    void Dispatch(KeyCommand command);
    bool PointerUsedNow();
    void ShowFocus();

    std::optional<focus_ring> ring_;
    ObjectRef frame_;
    Handle<Component> receiver_owner_;
    key_receiver* receiver_ = nullptr;
    Vec2 last_pointer_;
    bool pointer_known_ = false;
};

} // namespace teatime
