#pragma once

// ui_text: text laid out in its object's layout rectangle.

#include <string>

#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"

namespace teatime {

class UiText final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::ui_text;
    UiText() : Component(kKind) {}
    std::string text;
    // Canvas pixels.
    float font_size = 48.0f;
    Color color = Color::White();
    TextAlign align = TextAlign::middle_center;
    FontStyle style = FontStyle::normal;
    // Breaks lines at the rectangle's width; otherwise one line per line of the text.
    bool wrap = true;
    bool raycast_target = false;

    void ReadSettings(SettingsReader& settings) override;
};

} // namespace teatime
