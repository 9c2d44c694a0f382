/*
 * Takes the frame's reading from the mouse and falls back to touch 0 only when the left button
 * shows no activity.
 */
#include "map/map_pointer.h"

namespace teatime {

MapPointer ReadMapPointer(const Input& input) {
    MapPointer p;
    p.down = input.GetMouseButtonDown(MouseButton::left);
    p.held = input.GetMouseButton(MouseButton::left);
    p.up = input.GetMouseButtonUp(MouseButton::left);
    p.position = input.MousePosition();
    // Past this check a touch exists, so index 0 is valid.
    if (p.down || p.held || p.up || input.TouchCount() == 0) {
        return p;
    }
    const Touch& touch = input.GetTouch(0);
    p.position = touch.position;
    switch (touch.phase) {
    case TouchPhase::began:
        p.down = true;
        p.held = true;
        break;
    case TouchPhase::moved:
    case TouchPhase::stationary:
        p.held = true;
        break;
    case TouchPhase::ended:
        p.up = true;
        break;
    // Sets up as well, so a caller must check cancelled before taking up for a tap.
    case TouchPhase::cancelled:
        p.up = true;
        p.cancelled = true;
        break;
    }
    return p;
}

} // namespace teatime
