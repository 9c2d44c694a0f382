#include "level_screen/animation_to_goal.h"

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

void animation_to_goal::Update() {
    if (!inited) {
        return;
    }
    timer += GetEngine().DeltaTime();
    if (timer < anim_time / static_cast<float>(steps)) {
        return;
    }
    timer = 0.0f;
    ++cur_step;
    Transform& t = GetTransform();
    t.local_position += direction_ * one_step;
    const float grow = cur_step < steps / 2 ? 0.1f : -0.1f;
    t.local_scale = {t.local_scale.x + grow, t.local_scale.y + grow};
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
    const float wait = anim_time / static_cast<float>(steps);
    return CountFrames(timer, frame.delta, limit, [wait](float t) { return t < wait; });
}

void animation_to_goal::SkipFrames(const FrameSteps& frame, uint64_t frames) {
    if (inited) {
        AddFrames(timer, frame.delta, frames);
    }
}

} // namespace teatime
