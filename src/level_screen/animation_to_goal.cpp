#include "level_screen/animation_to_goal.h"

#include "board/step_timer.h"
#include "level_screen/gui_manager.h"
#include "platform/engine.h"
#include "platform/render/ui_image.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void animation_to_goal::ReadSettings(SettingsReader& settings) {
    settings.Get("steps", steps);
    settings.Get("anim_time", anim_time);
    if (steps < 1) {
        settings.Fail("steps", "a flight needs at least one move");
    }
}

void animation_to_goal::Awake() {
    GetTransform().local_scale = {0.5f, 0.5f};
    anim_time /= static_cast<float>(steps);
}

void animation_to_goal::Init(Vec2 ep, GoalType g, const std::string& ico, gui_manager* gui, int32_t gc) {
    gt = g;
    goal_count = gc;
    main_gui = Handle<gui_manager>(gui);
    if (!ico.empty()) {
        if (auto* image = GetComponent<UiImage>()) {
            image->sprite = ico;
        }
    }
    rel_dir = ep - GetTransform().local_position;
    distanse = rel_dir.Length();
    one_step = distanse / static_cast<float>(steps);
    direction_ = distanse > 0.0f ? rel_dir / distanse : Vec2{};
    inited = true;
}

float animation_to_goal::MoveWait() const {
    return anim_time / static_cast<float>(steps);
}

void animation_to_goal::Move() {
    ++cur_step;
    Transform& t = GetTransform();
    t.local_position += direction_ * one_step;
    const float grow = cur_step < steps / 2 ? 0.1f : -0.1f;
    t.local_scale = {t.local_scale.x + grow, t.local_scale.y + grow};
}

void animation_to_goal::Update() {
    if (!inited || !TimerSteps(timer, GetEngine().DeltaTime(), MoveWait())) {
        return;
    }
    Move();
    if (cur_step == steps) {
        inited = false;
        if (gui_manager* gui = main_gui.get()) {
            gui->GetGoal(gt, goal_count);
        }
        GetEngine().Destroy(&Object());
    }
}

uint64_t animation_to_goal::IdleFrames(const FrameSteps& frame, uint64_t limit) const {
    if (!inited) {
        return limit;
    }
    // Up to the frame of the last move, which delivers the count.
    float t = timer;
    int32_t step = cur_step;
    uint64_t frames = 0;
    while (frames < limit && !(TimerSteps(t, frame.delta, MoveWait()) && ++step == steps)) {
        ++frames;
    }
    return frames;
}

void animation_to_goal::SkipFrames(const FrameSteps& frame, uint64_t frames) {
    if (!inited) {
        return;
    }
    for (uint64_t i = 0; i < frames; ++i) {
        if (TimerSteps(timer, frame.delta, MoveWait())) {
            Move();
        }
    }
}

} // namespace teatime
