#include "platform/render/canvas.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

CanvasFit CanvasFit::For(ScreenSize screen) {
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    CanvasFit fit;
    fit.scale = std::max(0.0f, std::min(w / kCanvasWidth, h / kCanvasHeight));
    fit.offset = {(w - kCanvasWidth * fit.scale) * 0.5f, (h - kCanvasHeight * fit.scale) * 0.5f};
    return fit;
}

Vec2 CanvasFit::CanvasToScreen(Vec2 c) const {
    return {offset.x + (c.x + kCanvasWidth * 0.5f) * scale, offset.y + (kCanvasHeight * 0.5f - c.y) * scale};
}

Vec2 CanvasFit::ScreenToCanvas(Vec2 s) const {
    if (scale <= 0.0f) {
        return {};
    }
    return {(s.x - offset.x) / scale - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (s.y - offset.y) / scale};
}

Canvas::~Canvas() {
    if (IsAttached() && Object().canvas_ == this) {
        Object().canvas_ = nullptr;
    }
}

void Canvas::ReadSettings(SettingsReader& settings) {
    settings.Get("sorting_order", sorting_order);
    settings.Get("fill_window", fill_window);
}

Rect Canvas::LocalRectFor(ScreenSize screen, bool fill) {
    const CanvasFit fit = CanvasFit::For(screen);
    if (!fill || fit.scale <= 0.0f) {
        return {-kCanvasWidth * 0.5f, -kCanvasHeight * 0.5f, kCanvasWidth, kCanvasHeight};
    }
    // Never narrower or lower than the reference canvas, so that rounding leaves no band.
    const float w = std::max(kCanvasWidth, static_cast<float>(screen.width) / fit.scale);
    const float h = std::max(kCanvasHeight, static_cast<float>(screen.height) / fit.scale);
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Rect Canvas::LocalRect() const {
    return LocalRectFor(GetEngine().GetScreenSize(), fill_window);
}

CanvasFit Canvas::Fit() const {
    return CanvasFit::For(GetEngine().GetScreenSize());
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen_point) const {
    return Fit().ScreenToCanvas(screen_point);
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas_point) const {
    return Fit().CanvasToScreen(canvas_point);
}

Vec2 Canvas::WorldToCanvas(Vec2 world_point) const {
    const Camera* camera = GetEngine().MainCamera();
    return ScreenToCanvas(camera != nullptr ? camera->WorldToScreen(world_point) : world_point);
}

Vec2 Canvas::CanvasToWorld(Vec2 canvas_point) const {
    const Camera* camera = GetEngine().MainCamera();
    const Vec2 screen = CanvasToScreen(canvas_point);
    return camera != nullptr ? camera->ScreenToWorld(screen) : screen;
}

} // namespace teatime
