#pragma once

// map_camera: the map's own camera. The player scrolls the map up and down by dragging it (mouse or
// finger) or with the mouse wheel; after a flick it glides on and slows down; it never shows
// beyond the map's bottom or top. It scrolls only while the map waits for input, so nothing moves
// under an open window. The avatar brings it along when it walks.
//
// The view is fitted to the map's width on the portrait column the interface is laid out in.

#include "map/map_gestures.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class Camera;
class map_main;

class map_camera : public Component {
  public:
    // Limits of the camera's height; the map controller sets them from the map's length.
    float min_y = 0;
    float max_y = 10;
    float move_speed = 1;
    Vec2 prev_pos; // pointer at the previous drag step, screen pixels
    Vec2 new_pos;  // the camera's scroll position
    Handle<Camera> cam;

    // Settings besides the above.
    float view_width = 10.8f;  // world units of the map shown across the portrait column
    float glide_damping = 4;   // per second
    float wheel_step = 1.2f;   // world units per wheel notch

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    // The map is `height` world units tall from y = 0: the limits keep the view on it.
    void SetMapHeight(float height);
    void MoveCamera(Vec2 p);
    // Puts the camera at the height of `p`, within the limits; a later drag goes on from there.
    void MoveCameraToPos(Vec2 p);
    const MapScroll& Scroll() const { return scroll_; }

  private:
    bool InputAllowed();
    void Fit();
    void Place();

    MapScroll scroll_;
    Handle<map_main> map_;
    float map_height_ = 0;
    ScreenSize fitted_{0, 0};
    bool dragging_ = false;
};

} // namespace teatime
