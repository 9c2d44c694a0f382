#include "platform/render/ui_image.h"

#include "platform/scene/settings_reader.h"

namespace teatime {

void UiImage::ReadSettings(SettingsReader& settings) {
    settings.Get("sprite", sprite);
    settings.Get("color", color);
    settings.Get("raycast_target", raycast_target);
}

} // namespace teatime
