#pragma once

// What a screen's own keyboard part (the board's cursor, the map's) tells keyboard_play, which reads the
// keys once a frame and hands each screen the commands that are its own.

#include "keyboard/key_bindings.h"

namespace teatime {

class key_receiver {
  public:
    virtual ~key_receiver() = default;
    // A direction, the pick, the press or the way back; false when the screen has no use for it now (a
    // window is open over it), and the focus over the window's buttons takes it.
    virtual bool TakeKey(KeyCommand command) = 0;
    // The mouse or a finger was used: the cursor hides until the next key.
    virtual void PointerUsed() = 0;
};

} // namespace teatime
