#pragma once

// rect_transform: a layout rectangle inside the parent's rectangle (the canvas, for a canvas's children).
// Anchors (0..1 of the parent) fix a reference rectangle; the pivot (0..1 of this rectangle) is placed at
// the anchored position (the transform's local position) from the anchors' reference point; size_delta is
// added to the anchors' span. With anchors min = max, size_delta is the size.

#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

class Canvas;

class RectTransform final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::rect_transform;
    RectTransform() : Component(kKind) {}
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size_delta{100.0f, 100.0f};

    ~RectTransform() override;
    void ReadSettings(SettingsReader& settings) override;

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // Width and height in the parent's units.
    Vec2 Size() const;
    // The rectangle in its own space (relative to the pivot, before scale and rotation).
    Rect LocalRect() const;
    // Where the pivot stands in the parent's space, from the anchors alone (anchored position zero).
    Vec2 AnchorReference() const;

    // The canvas above this rectangle, or null.
    Canvas* GetCanvas() const;
    // Canvas-space and screen-space views of the rectangle and of points in it.
    Vec2 LocalToCanvas(Vec2 local) const;
    Vec2 CanvasToLocal(Vec2 canvas_point) const;
    Vec2 ScreenToLocal(Vec2 screen_point) const;
    Vec2 LocalToScreen(Vec2 local) const;
    // The world point under a point of the rectangle, through the main camera.
    Vec2 LocalToWorld(Vec2 local) const;
    bool ContainsScreenPoint(Vec2 screen_point) const;
};

} // namespace teatime
