#include "progress/lobby_backdrop.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

float LobbyViewSize(ScreenSize screen, Vec2 picture) {
    if (screen.width <= 0 || screen.height <= 0 || picture.x <= 0.0f || picture.y <= 0.0f) {
        return 0.0f;
    }
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    return std::max(picture.y, picture.x / aspect) * 0.5f;
}

void lobby_backdrop::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("picture_size", picture_size);
}

void lobby_backdrop::Awake() {
    camera_ = GetComponent<Camera>();
    Fit();
}

void lobby_backdrop::Update() {
    if (GetEngine().GetScreenSize() != fitted_) {
        Fit();
    }
}

uint64_t lobby_backdrop::IdleFrames(const FrameSteps&, uint64_t limit) const {
    return GetEngine().GetScreenSize() != fitted_ ? 0 : limit;
}

void lobby_backdrop::Fit() {
    const ScreenSize screen = GetEngine().GetScreenSize();
    const float size = LobbyViewSize(screen, picture_size);
    Camera* camera = camera_.get();
    if (camera == nullptr || size <= 0.0f) {
        return;
    }
    fitted_ = screen;
    camera->orthographic_size = size;
}

} // namespace teatime
