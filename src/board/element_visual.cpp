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
    Transform& t = GetTransform();
    t.SetWorldPosition(t.WorldPosition() + Vec2{step_length_ * static_cast<float>(direction.x),
                                                step_length_ * static_cast<float>(direction.y)});
}

void element_visual::DestroyEl() {
    GetEngine().Destroy(&Object());
}

} // namespace teatime
