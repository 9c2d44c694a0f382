#include "platform/render/ui_text.h"

#include "platform/scene/settings_reader.h"

namespace teatime {

void UiText::ReadSettings(SettingsReader& settings) {
    settings.Get("text", text);
    settings.Get("font_size", font_size);
    if (font_size <= 0.0f) {
        settings.Fail("font_size", "must be more than 0");
    }
    settings.Get("color", color);
    settings.GetEnum("align", align,
                     {{"upper_left", TextAlign::upper_left},
                      {"upper_center", TextAlign::upper_center},
                      {"upper_right", TextAlign::upper_right},
                      {"middle_left", TextAlign::middle_left},
                      {"middle_center", TextAlign::middle_center},
                      {"middle_right", TextAlign::middle_right},
                      {"lower_left", TextAlign::lower_left},
                      {"lower_center", TextAlign::lower_center},
                      {"lower_right", TextAlign::lower_right}});
    settings.GetEnum("style", style, {{"normal", FontStyle::normal}, {"bold", FontStyle::bold}});
    settings.Get("wrap", wrap);
    settings.Get("raycast_target", raycast_target);
}

} // namespace teatime
