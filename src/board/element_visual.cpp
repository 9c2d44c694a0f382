#include "board/element_visual.h"

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void element_visual::ReadSettings(SettingsReader& settings) {
    settings.Get("steps", steps_);
    settings.Get("step_time", step_time_);
    if (steps_ < 1) {
        settings.Fail("steps", "must be at least 1");
    }
}

void element_visual::Awake() {
    RegisterOperation("DestroyEl", [this] { DestroyEl(); });
}

void element_visual::Step(GridPos direction) {
    if (owed_ > 0 && !(direction == owed_direction_)) {
        CatchUp();
    }
    owed_direction_ = direction;
    ++owed_;
    if (GetEngine().GetBackend().WantsFrames()) {
        CatchUp();
    }
}

void element_visual::CatchUp() {
    const Vec2 step{step_length_ * static_cast<float>(owed_direction_.x),
                    step_length_ * static_cast<float>(owed_direction_.y)};
    Transform& t = GetTransform();
    for (; owed_ > 0; --owed_) {
        t.SetWorldPosition(t.WorldPosition() + step);
    }
}

void element_visual::Land(Vec2 world) {
    // The world position set is the cell's, whatever the object's was.
    owed_ = 0;
    GetTransform().SetWorldPosition(world);
}

void element_visual::DestroyEl() {
    GetEngine().Destroy(&Object());
}

} // namespace teatime
