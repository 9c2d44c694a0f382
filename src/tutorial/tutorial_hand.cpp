/*
 * Slides a pointer between two board cells in equal steps, taking the cells' world positions
 * through the camera into the units of the hand's rectangle. Init finds the rectangles and the
 * camera and calls Place, which works out start, end, direction and distance; before Init, Update
 * does nothing. Update turns frame time into steps and calls Place again when the screen size
 * differs from the one Place last saw.
 */
#include "tutorial/tutorial_hand.h"

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/rect_transform.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void tutorial_hand::ReadSettings(SettingsReader& settings) {
    settings.Get("time", time);
    settings.Get("steps", steps);
    if (steps < 1) {
        settings.Fail("steps", "a slide needs at least one step");
    }
    // With a time of 0 a step would last 0 seconds, and the loop in Update would never end.
    if (time <= 0.0f) {
        settings.Fail("time", "must be greater than 0");
    }
}

void tutorial_hand::Init(Vec2 sp, Vec2 ep) {
    rect_ = Handle<RectTransform>(Object().GetRectTransform());
    SceneObject* hand = Object().FindChild("hand", true);
    self_rect_ = Handle<RectTransform>(hand != nullptr ? hand->GetRectTransform() : nullptr);
    cam_ = Handle<Camera>(GetEngine().MainCamera());
    start_world_ = sp;
    end_world_ = ep;
    Place();
    if (RectTransform* moving = self_rect_.get()) {
        moving->Object().GetTransform().local_position = start_pos_;
    }
    init_ = true;
}

// The two cells on the screen, as anchored positions of the moving child in the hand's rectangle.
void tutorial_hand::Place() {
    const ScreenSize screen = GetEngine().GetScreenSize();
    screen_width_ = screen.width;
    screen_height_ = screen.height;
    const RectTransform* own = rect_.get();
    const RectTransform* moving = self_rect_.get();
    const Camera* camera = cam_.get();
    if (own == nullptr || moving == nullptr || camera == nullptr) {
        return;
    }
    const Vec2 anchor = moving->AnchorReference();
    start_pos_ = own->ScreenToLocal(camera->WorldToScreen(start_world_)) - anchor;
    end_pos_ = own->ScreenToLocal(camera->WorldToScreen(end_world_)) - anchor;
    dir_ = end_pos_ - start_pos_;
    dist_ = dir_.Length();
}

void tutorial_hand::Update() {
    if (!init_) {
        return;
    }
    RectTransform* moving = self_rect_.get();
    if (moving == nullptr) {
        return;
    }
    Transform& hand = moving->Object().GetTransform();
    const ScreenSize screen = GetEngine().GetScreenSize();
    if (screen.width != screen_width_ || screen.height != screen_height_) {
        Place();
        // The position is rebuilt from the step reached, so a resize does not restart the slide:
        // at step 10 of 25 the hand stands at 40% of the new distance. Equal cells give a zero
        // vector instead of a division by zero.
        hand.local_position =
            start_pos_ + (dist_ > 0.0f ? dir_ / dist_ : Vec2{}) *
                             (dist_ * static_cast<float>(cur_step_) / static_cast<float>(steps));
    }
    // A step's time left over carries into the next, so a slide takes `time` at any frame rate.
    const float step_time = time / static_cast<float>(steps);
    timer_ += GetEngine().DeltaTime();
    // With `time` 1 and 25 steps a step lasts 0.04 s, so a frame of 0.1 s makes two steps and
    // leaves 0.02 s on the timer.
    while (timer_ >= step_time) {
        timer_ -= step_time;
        ++cur_step_;
        if (dist_ > 0.0f) {
            hand.local_position += dir_ / dist_ * (dist_ / static_cast<float>(steps));
        }
        // Setting the start position outright also drops the rounding error that the repeated
        // additions have built up.
        if (cur_step_ >= steps) {
            cur_step_ = 0;
            hand.local_position = start_pos_;
        }
    }
}

} // namespace teatime
