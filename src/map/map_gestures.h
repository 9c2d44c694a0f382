#pragma once

// The map's pointer rules, without scene objects: telling a tap from a scroll, and the camera's
// vertical scroll with the finger, its glide after the finger lifts, and its limits.

#include "platform/scene/geometry.h"

namespace teatime {

// One press of the mouse or the first finger. A press is a tap only while the pointer has stayed
// within `slop` of where it went down (in the units the positions are given in); once it has gone
// further it is a scroll, even if it comes back.
class PressTracker {
  public:
    explicit PressTracker(float slop = 0) : slop_(slop) {}
    void SetSlop(float slop) { slop_ = slop; }

    void Begin(Vec2 at);
    void Move(Vec2 at);
    // Ends the press at `at`; true when it was a tap. False with no press going on.
    bool End(Vec2 at);
    void Cancel() { pressed_ = false; }
    bool Pressed() const { return pressed_; }

  private:
    float slop_ = 0;
    Vec2 start_;
    bool pressed_ = false;
    bool scroll_ = false;
};

// The camera's height on the map. A drag moves it by what the finger moved (the map stays under the
// finger); after the finger lifts it glides on at the speed it last had and slows down; it never
// leaves [min_y, max_y] (with min_y above max_y it stays at min_y).
class MapScroll {
  public:
    struct Settings {
        float min_y = 0;
        float max_y = 10;
        float move_speed = 1;       // drag factor: 1 keeps the map under the finger
        float glide_damping = 4;    // per second: the glide speed falls by e each 1/damping s
        float glide_stop_speed = 0.2f; // world units per second below which the glide stops
        float max_glide_speed = 60; // world units per second
    };

    MapScroll() = default;
    explicit MapScroll(const Settings& s) : s_(s) {}
    void SetLimits(float min_y, float max_y);

    float Clamp(float y) const;
    // Puts the camera at `y` (clamped) and stops any glide.
    void Place(float y);
    // The finger goes down: the glide stops.
    void Grab();
    // The finger moved by `finger_dy` world units (up is positive) in a frame of `dt` seconds.
    void Drag(float finger_dy, float dt);
    // The finger lifts: the glide starts with the speed of the last moves.
    void Release();
    // One frame without the finger: glides on.
    void Glide(float dt);

    float Y() const { return y_; }
    bool Gliding() const { return gliding_; }

  private:
    void MoveTo(float y);

    Settings s_;
    float y_ = 0;
    float velocity_ = 0; // world units per second, of the camera
    bool gliding_ = false;
};

} // namespace teatime
