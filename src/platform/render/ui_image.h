#pragma once

// ui_image: a picture filling its object's layout rectangle.

#include <string>

#include "platform/render/color.h"
#include "platform/scene/component.h"

namespace teatime {

class UiImage final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::ui_image;
    UiImage() : Component(kKind) {}
    // A path under assets/sprites/ without ".svg"; empty fills the rectangle with `color`.
    std::string sprite;
    Color color = Color::White();
    // Catches pointer presses, so that what lies under it is not hit.
    bool raycast_target = true;

    void ReadSettings(SettingsReader& settings) override;
};

} // namespace teatime
