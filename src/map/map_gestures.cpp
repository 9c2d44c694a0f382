/*
 * Tells taps from scrolls and turns finger movement into a limited camera height. A press goes
 * through Begin, Move and End. A scroll goes through Grab, Drag for each frame, Release, and then
 * Glide until the speed falls below the stop speed.
 */
#include "map/map_gestures.h"

#include <algorithm>
#include <cmath>

namespace teatime {

void PressTracker::Begin(Vec2 at) {
    start_ = at;
    pressed_ = true;
    scroll_ = false;
}

void PressTracker::Move(Vec2 at) {
    if (pressed_ && Distance(at, start_) > slop_) {
        scroll_ = true;
    }
}

bool PressTracker::End(Vec2 at) {
    if (!pressed_) {
        return false;
    }
    // The lifting point counts as movement too, so a press that first goes too far at its end is a
    // scroll.
    Move(at);
    pressed_ = false;
    return !scroll_;
}

void MapScroll::SetLimits(float min_y, float max_y) {
    s_.min_y = min_y;
    s_.max_y = max_y;
    y_ = Clamp(y_);
}

float MapScroll::Clamp(float y) const {
    // The upper limit first, then the lower: a map shorter than the view rests at its bottom.
    return std::max(std::min(y, s_.max_y), s_.min_y);
}

void MapScroll::MoveTo(float y) {
    const float clamped = Clamp(y);
    if (clamped != y) {
        velocity_ = 0;
        gliding_ = false;
    }
    y_ = clamped;
}

void MapScroll::Place(float y) {
    velocity_ = 0;
    gliding_ = false;
    y_ = Clamp(y);
}

void MapScroll::Grab() {
    velocity_ = 0;
    gliding_ = false;
}

void MapScroll::Drag(float finger_dy, float dt) {
    const float move = -finger_dy * s_.move_speed;
    if (dt > 0) {
        // Smoothed over the last few frames, so that one uneven frame does not fling the map.
        const float speed = std::clamp(move / dt, -s_.max_glide_speed, s_.max_glide_speed);
        // A steady speed of 10 from rest gives 6, then 8.4, then 9.36.
        velocity_ = velocity_ * 0.4f + speed * 0.6f;
    }
    const float before = y_;
    MoveTo(y_ + move);
    if (y_ == before && move != 0) {
        velocity_ = 0;
    }
}

void MapScroll::Release() {
    gliding_ = std::fabs(velocity_) >= s_.glide_stop_speed;
    if (!gliding_) {
        velocity_ = 0;
    }
}

void MapScroll::Glide(float dt) {
    if (!gliding_ || dt <= 0) {
        return;
    }
    MoveTo(y_ + velocity_ * dt);
    // The decay depends on elapsed time, not on the frame count: with damping 4, 0.1 s leaves
    // about 67% of the speed.
    velocity_ *= std::exp(-s_.glide_damping * dt);
    if (std::fabs(velocity_) < s_.glide_stop_speed) {
        velocity_ = 0;
        gliding_ = false;
    }
}

} // namespace teatime
