#pragma once

// camera: an orthographic view of the world from its object's position. The visible height is twice
// `orthographic_size` world units; the visible width follows the screen's aspect.

#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

class Camera final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::camera;
    Camera() : Component(kKind) {}
    float orthographic_size = 5.0f;
    Color background = Color::Black();
    // The world rectangle that masked renderers draw inside; an empty one masks nothing.
    Rect mask;

    void ReadSettings(SettingsReader& settings) override;

    // Screen pixels (origin top-left, y down) to world units and back, for the engine's current screen.
    Vec2 ScreenToWorld(Vec2 screen_point) const;
    Vec2 WorldToScreen(Vec2 world_point) const;
    // The same for a given screen size.
    Vec2 ScreenToWorld(Vec2 screen_point, ScreenSize screen) const;
    Vec2 WorldToScreen(Vec2 world_point, ScreenSize screen) const;
    // Screen pixels per world unit.
    float PixelsPerUnit(ScreenSize screen) const;
    // The world rectangle the camera sees.
    Rect VisibleWorld(ScreenSize screen) const;
    // The mask in screen pixels (empty when there is none).
    Rect MaskOnScreen(ScreenSize screen) const;
};

} // namespace teatime
