#pragma once

// canvas: the root of a user interface laid out on the 1080 x 1920 reference canvas, scaled to fit the
// screen whole and centred (letterboxed). Canvas space: reference pixels, origin at the canvas centre, y up.
// A canvas that fills the window keeps that scale and centre, but its rectangle (what its children's
// anchors refer to) grows to the whole window: a dimmer stretched over it covers a taller or wider
// window, and an element anchored to an edge stands at the window's edge.

#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

// How the reference canvas sits on a screen.
struct CanvasFit {
    float scale = 1.0f; // screen pixels per canvas pixel
    Vec2 offset;        // screen position of the canvas's upper-left corner

    static CanvasFit For(ScreenSize screen);
    Vec2 CanvasToScreen(Vec2 canvas_point) const;
    Vec2 ScreenToCanvas(Vec2 screen_point) const;
};

class Canvas final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::canvas;
    Canvas() : Component(kKind) {}
    // Canvases draw in increasing sorting order, all after the world; a canvas inside another one draws at
    // its own order too, not its parent's.
    int sorting_order = 0;
    // The rectangle is the whole window rather than the reference canvas.
    bool fill_window = false;

    ~Canvas() override;
    void ReadSettings(SettingsReader& settings) override;

    CanvasFit Fit() const;
    // The rectangle the canvas's children are laid out in, in canvas space.
    Rect LocalRect() const;
    // The same for a screen: the reference canvas, or the window when `fill_window` is set.
    static Rect LocalRectFor(ScreenSize screen, bool fill_window);
    Vec2 ScreenToCanvas(Vec2 screen_point) const;
    Vec2 CanvasToScreen(Vec2 canvas_point) const;
    // Through the main camera: where a world point shows on the canvas (a goal icon flying from the board
    // to the goal panel), and back. Without a camera the point is taken as a screen point.
    Vec2 WorldToCanvas(Vec2 world_point) const;
    Vec2 CanvasToWorld(Vec2 canvas_point) const;
};

} // namespace teatime
