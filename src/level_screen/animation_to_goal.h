#pragma once

// animation_to_goal: a goal icon flying from the board to its counter on the goal panel. It moves in
// `steps` equal moves, swelling to the middle of the way and shrinking after it, and delivers its count
// to the level screen when it lands.

#include <cstdint>
#include <string>

#include "board/level_records.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class gui_manager;

class animation_to_goal : public Component {
  public:
    Vec2 rel_dir;
    float distanse = 0.0f;
    float one_step = 0.0f;
    // Moves of the flight (scene setting "steps").
    int32_t steps = 20;
    int32_t cur_step = 0;
    // Scene setting "anim_time"; divided by `steps` once at creation, and the wait between moves is that
    // divided by `steps` again.
    float anim_time = 10.0f;
    float timer = 0.0f;
    GoalType gt = GoalType::score;
    int32_t goal_count = 0;
    bool inited = false;
    Handle<gui_manager> main_gui;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    // Frames skipped up to the last move of the flight (and every frame before it starts); the moves of
    // the frames skipped are made as those frames would have made them.
    uint64_t IdleFrames(const FrameSteps& frame, uint64_t limit) const override;
    void SkipFrames(const FrameSteps& frame, uint64_t frames) override;

    // `ep`: the counter's point in the same space as the icon's own position (its parent's rectangle).
    // `ico`: the picture to show, empty to keep the template's.
    void Init(Vec2 ep, GoalType g, const std::string& ico, gui_manager* gui, int32_t gc);

  private:
    // The time between two moves, and one move of the icon along its way.
    float MoveWait() const;
    void Move();
    Vec2 direction_;
};

} // namespace teatime
