#pragma once

// tutorial_hand: the pointer of the tutorial, an item of the level screen's interface. Given the two
// cells of a forced move, its child "hand" slides from the first to the second in `steps` steps within
// `time` seconds (the time of a step carries over between frames, so a slow frame rate keeps the pace),
// jumps back and slides again. When the window changes size the two cells are found
// anew on the screen.

#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

#include <cstdint>

namespace teatime {

class Camera;
class RectTransform;

class tutorial_hand : public Component {
  public:
    // Scene settings: one slide from the first cell to the second takes `time` seconds in `steps` moves.
    float time = 1.0f;
    int32_t steps = 25;

    void ReadSettings(SettingsReader& settings) override;
    // `sp` and `ep`: the world positions of the views of the move's two cells.
    void Init(Vec2 sp, Vec2 ep);
    void Update() override;

  private:
    void Place();

    Vec2 start_pos_;
    Vec2 end_pos_;
    Vec2 dir_;
    float dist_ = 0.0f;
    float timer_ = 0.0f;
    int32_t cur_step_ = 0;
    Handle<Camera> cam_;
    Handle<RectTransform> rect_;
    Handle<RectTransform> self_rect_; // the moving child, "hand"
    bool init_ = false;

    Vec2 start_world_;
    Vec2 end_world_;
    int32_t screen_width_ = 0;
    int32_t screen_height_ = 0;
};

} // namespace teatime
