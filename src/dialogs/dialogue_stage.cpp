#include "dialogs/dialogue_stage.h"

#include <algorithm>

namespace teatime {

namespace {

// The lowest start of a span of `size` that keeps it inside [lo, lo + room], or its centring when it
// is too long for that.
float Inside(float start, float size, float lo, float room) {
    if (size >= room) {
        return lo + (room - size) * 0.5f;
    }
    return std::clamp(start, lo, lo + room - size);
}

} // namespace

Vec2 DialogueAnchor(const Rect& window, const Rect& stage, const Rect& group) {
    const float left = Inside(stage.x + (stage.w - group.w) * 0.5f, group.w, window.x, window.w);
    // A stage too low for the whole group has it in its middle, overlapping both of its edges alike.
    const float bottom = Inside(stage.y + std::min(0.0f, (stage.h - group.h) * 0.5f), group.h, window.y, window.h);
    return {left - group.x, bottom - group.y};
}

} // namespace teatime
