#pragma once

// The one pointer the map listens to in a frame: the mouse's primary button, or else the first
// finger on a touch screen.

#include "platform/input/input.h"
#include "platform/scene/geometry.h"

namespace teatime {

struct MapPointer {
    bool down = false;     // went down this frame
    bool held = false;     // is down (also in the frame it went down)
    bool up = false;       // lifted this frame
    bool cancelled = false; // the system took the touch away: not a tap
    Vec2 position;         // screen pixels
};

MapPointer ReadMapPointer(const Input& input);

} // namespace teatime
