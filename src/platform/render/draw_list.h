#pragma once

// What the engine asks a backend to draw in one frame, already in screen pixels.
//
// Order: the world items seen by the main camera, sorted by sorting order and then by scene order (the
// order of a depth-first walk of the scene, the current scene's roots before the kept-alive ones), then
// the items of each canvas (canvases by sorting order, then scene order), each canvas in hierarchy order
// (a parent before its children, children in their order). Items are drawn in list order, each over the
// ones before it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/scene/geometry.h"

namespace teatime {

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

enum class DrawKind : uint8_t { sprite, text, line };

enum class TextAlign : uint8_t {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right
};

enum class FontStyle : uint8_t { normal, bold };

struct DrawItem {
    DrawKind kind = DrawKind::sprite;
    // Screen rectangle in pixels (x, y of the upper-left corner before rotation).
    Rect dest;
    // Degrees clockwise as seen on the screen, about the centre of `dest`.
    float rotation = 0.0f;
    Color tint;
    // Sprite: a path under assets/sprites/ without ".svg", e.g. "elements/pink".
    std::string sprite;
    bool flip_x = false;
    bool flip_y = false;
    // Text: UTF-8 text laid out inside `dest`.
    std::string text;
    float font_px = 0.0f;
    TextAlign align = TextAlign::middle_center;
    FontStyle style = FontStyle::normal;
    bool wrap = false;
    // Line: a polyline through screen points, `line_width` pixels wide, in colour `tint`.
    std::vector<Vec2> points;
    float line_width = 0.0f;
    // Screen pixels outside this rectangle are left as they are; an empty rectangle clips nothing.
    Rect clip;
};

struct DrawList {
    ScreenSize screen;
    Color clear_color = Color::Black();
    std::vector<DrawItem> items;
};

} // namespace teatime
