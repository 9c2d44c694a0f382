#include "platform/render/camera.h"

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void Camera::ReadSettings(SettingsReader& settings) {
    settings.Get("orthographic_size", orthographic_size);
    if (orthographic_size <= 0.0f) {
        settings.Fail("orthographic_size", "must be more than 0");
    }
    settings.Get("background", background);
}

float Camera::PixelsPerUnit(ScreenSize screen) const {
    return static_cast<float>(screen.height) / (2.0f * orthographic_size);
}

Vec2 Camera::ScreenToWorld(Vec2 screen_point, ScreenSize screen) const {
    const Vec2 eye = Object().GetTransform().WorldPosition();
    const float ppu = PixelsPerUnit(screen);
    if (ppu <= 0.0f) {
        return eye;
    }
    return {eye.x + (screen_point.x - static_cast<float>(screen.width) * 0.5f) / ppu,
            eye.y - (screen_point.y - static_cast<float>(screen.height) * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world_point, ScreenSize screen) const {
    const Vec2 eye = Object().GetTransform().WorldPosition();
    const float ppu = PixelsPerUnit(screen);
    return {static_cast<float>(screen.width) * 0.5f + (world_point.x - eye.x) * ppu,
            static_cast<float>(screen.height) * 0.5f - (world_point.y - eye.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 screen_point) const {
    return ScreenToWorld(screen_point, GetEngine().GetScreenSize());
}

Vec2 Camera::WorldToScreen(Vec2 world_point) const {
    return WorldToScreen(world_point, GetEngine().GetScreenSize());
}

Rect Camera::VisibleWorld(ScreenSize screen) const {
    const Vec2 eye = Object().GetTransform().WorldPosition();
    const float h = 2.0f * orthographic_size;
    const float w =
        screen.height > 0 ? h * static_cast<float>(screen.width) / static_cast<float>(screen.height) : 0.0f;
    return {eye.x - w * 0.5f, eye.y - h * 0.5f, w, h};
}

Rect Camera::MaskOnScreen(ScreenSize screen) const {
    if (mask.w <= 0.0f || mask.h <= 0.0f) {
        return {};
    }
    const Vec2 upper_left = WorldToScreen({mask.x, mask.y + mask.h}, screen);
    const Vec2 lower_right = WorldToScreen({mask.x + mask.w, mask.y}, screen);
    return {upper_left.x, upper_left.y, lower_right.x - upper_left.x, lower_right.y - upper_left.y};
}

} // namespace teatime
