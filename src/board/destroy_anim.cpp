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

void destroy_anim::Des() {
    GetEngine().Destroy(&Object());
}

} // namespace teatime
