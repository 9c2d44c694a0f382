#include "map/map_camera.h"

#include <algorithm>

#include "map/map_main.h"
#include "map/map_pointer.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void map_camera::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("min_y", min_y);
    settings.Get("max_y", max_y);
    settings.Get("move_speed", move_speed);
    settings.Get("view_width", view_width);
    settings.Get("glide_damping", glide_damping);
    settings.Get("wheel_step", wheel_step);
}

void map_camera::Awake() {
    cam = GetComponent<Camera>();
    new_pos = Object().GetTransform().local_position;
    MapScroll::Settings s;
    s.min_y = min_y;
    s.max_y = max_y;
    s.move_speed = move_speed;
    s.glide_damping = glide_damping;
    scroll_ = MapScroll(s);
    scroll_.Place(new_pos.y);
    Fit();
    Place();
}

void map_camera::SetMapHeight(float height) {
    map_height_ = height;
    fitted_ = {0, 0};
    Fit();
    Place();
}

// The map's width fills the portrait column of the screen, as the interface does; a window wider
// than that shows lawn on both sides.
void map_camera::Fit() {
    const ScreenSize screen = GetEngine().GetScreenSize();
    if (screen == fitted_ || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    fitted_ = screen;
    Camera* camera = cam.get();
    if (camera == nullptr) {
        return;
    }
    const float column = std::min(static_cast<float>(screen.width),
                                  static_cast<float>(screen.height) * kCanvasWidth / kCanvasHeight);
    camera->orthographic_size = view_width * 0.5f * static_cast<float>(screen.height) / column;
    if (map_height_ > 0) {
        min_y = camera->orthographic_size;
        max_y = map_height_ - camera->orthographic_size;
    }
    scroll_.SetLimits(min_y, max_y);
}

void map_camera::Place() {
    new_pos = {0, scroll_.Y()};
    Object().GetTransform().local_position = new_pos;
}

bool map_camera::InputAllowed() {
    if (!map_) {
        map_ = GetEngine().FindObjectOfType<map_main>();
    }
    return map_ && map_->state == "wait_input";
}

void map_camera::Update() {
    Fit();
    const Input& input = GetEngine().GetInput();
    const float dt = GetEngine().DeltaTime();
    if (!InputAllowed()) {
        dragging_ = false;
        return;
    }
    const MapPointer pointer = ReadMapPointer(input);
    if (pointer.down && GetEngine().UiHitTest(pointer.position) == nullptr) {
        dragging_ = true;
        prev_pos = pointer.position;
        scroll_.Grab();
    }
    if (dragging_ && pointer.held) {
        MoveCamera(pointer.position);
    } else if (dragging_) {
        MoveCamera(pointer.position);
        dragging_ = false;
        scroll_.Release();
    } else if (input.WheelDelta() != 0 && GetEngine().UiHitTest(input.MousePosition()) == nullptr) {
        // A notch up shows what lies further up the map.
        scroll_.Place(scroll_.Y() + input.WheelDelta() * wheel_step);
    } else {
        scroll_.Glide(dt);
    }
    Place();
}

void map_camera::MoveCamera(Vec2 p) {
    // move_speed applies in the scroll.
    const Vec2 d = p - prev_pos;
    prev_pos = p;
    Camera* camera = cam.get();
    const ScreenSize screen = GetEngine().GetScreenSize();
    if (camera == nullptr || screen.height <= 0) {
        return;
    }
    // Screen pixels run downwards, the world upwards: a finger moving up moves the map up under it.
    const float finger_dy = -d.y * camera->orthographic_size * 2.0f / static_cast<float>(screen.height);
    scroll_.Drag(finger_dy, GetEngine().DeltaTime());
    Place();
}

void map_camera::MoveCameraToPos(Vec2 p) {
    scroll_.Place(p.y);
    Place();
}

} // namespace teatime
