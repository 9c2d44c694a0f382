#include "platform/render/rect_transform.h"

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

namespace {
// The rectangle children are laid out in: the whole canvas, a parent's rectangle, or a point.
Rect ParentRect(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    if (parent == nullptr) {
        return {};
    }
    if (const Canvas* canvas = parent->GetCanvas()) {
        return canvas->LocalRect();
    }
    if (const RectTransform* rect = parent->GetRectTransform()) {
        return rect->LocalRect();
    }
    return {};
}
} // namespace

RectTransform::~RectTransform() {
    if (IsAttached() && Object().rect_transform_ == this) {
        Object().rect_transform_ = nullptr;
    }
}

void RectTransform::ReadSettings(SettingsReader& settings) {
    settings.Get("anchor_min", anchor_min);
    settings.Get("anchor_max", anchor_max);
    settings.Get("pivot", pivot);
    settings.Get("size_delta", size_delta);
    // "size" reads better in layouts whose anchors meet in a point.
    settings.Get("size", size_delta);
    if (settings.Has("anchor")) {
        Vec2 anchor;
        settings.Get("anchor", anchor);
        anchor_min = anchor_max = anchor;
    }
}

Vec2 RectTransform::AnchoredPosition() const {
    return GetTransform().local_position;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    GetTransform().local_position = position;
}

Vec2 RectTransform::Size() const {
    if (const Canvas* canvas = Object().GetCanvas()) {
        const Rect r = canvas->LocalRect();
        return {r.w, r.h};
    }
    const Rect parent = ParentRect(Object());
    return {(anchor_max.x - anchor_min.x) * parent.w + size_delta.x,
            (anchor_max.y - anchor_min.y) * parent.h + size_delta.y};
}

Rect RectTransform::LocalRect() const {
    if (const Canvas* canvas = Object().GetCanvas()) {
        return canvas->LocalRect();
    }
    const Vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    if (Object().GetCanvas() != nullptr) {
        return {};
    }
    const Rect parent = ParentRect(Object());
    const float fx = anchor_min.x + (anchor_max.x - anchor_min.x) * pivot.x;
    const float fy = anchor_min.y + (anchor_max.y - anchor_min.y) * pivot.y;
    return {parent.x + fx * parent.w, parent.y + fy * parent.h};
}

Canvas* RectTransform::GetCanvas() const {
    for (const SceneObject* o = &Object(); o != nullptr; o = o->Parent()) {
        if (Canvas* canvas = o->GetCanvas()) {
            return canvas;
        }
    }
    return nullptr;
}

Vec2 RectTransform::LocalToCanvas(Vec2 local) const {
    return GetTransform().TransformPoint(local);
}

Vec2 RectTransform::CanvasToLocal(Vec2 canvas_point) const {
    return GetTransform().InverseTransformPoint(canvas_point);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen_point) const {
    return CanvasToLocal(CanvasFit::For(GetEngine().GetScreenSize()).ScreenToCanvas(screen_point));
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    return CanvasFit::For(GetEngine().GetScreenSize()).CanvasToScreen(LocalToCanvas(local));
}

Vec2 RectTransform::LocalToWorld(Vec2 local) const {
    const Vec2 screen = LocalToScreen(local);
    const Camera* camera = GetEngine().MainCamera();
    return camera != nullptr ? camera->ScreenToWorld(screen) : screen;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen_point) const {
    return LocalRect().Contains(ScreenToLocal(screen_point));
}

} // namespace teatime
