#include "board/destroy_anim.h"

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void destroy_anim::ReadSettings(SettingsReader& settings) {
    settings.Get("lifetime", lifetime);
}

void destroy_anim::Awake() {
    RegisterOperation("Des", [this] { Des(); });
}

void destroy_anim::Update() {
    if (lifetime <= 0.0f) {
        return;
    }
    age_ += GetEngine().DeltaTime();
    if (age_ >= lifetime) {
        Des();
    }
}

uint64_t destroy_anim::IdleFrames(const FrameSteps& steps, uint64_t limit) const {
    if (lifetime <= 0.0f) {
        return limit;
    }
    return CountFrames(age_, steps.delta, limit, [this](float age) { return age < lifetime; });
}

void destroy_anim::SkipFrames(const FrameSteps& steps, uint64_t frames) {
    if (lifetime > 0.0f) {
        AddFrames(age_, steps.delta, frames);
    }
}

void destroy_anim::Des() {
    GetEngine().Destroy(&Object());
}

} // namespace teatime
