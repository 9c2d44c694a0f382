#include "localisation/level_textures.h"

#include "platform/render/ui_image.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void level_textures::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("norm_level", norm_level);
    settings.Get("hard_level", hard_level);
}

void level_textures::Init(bool h) {
    if (!img) {
        img = GetComponent<UiImage>();
    }
    if (img) {
        img->sprite = h ? hard_level : norm_level;
    }
}

} // namespace teatime
