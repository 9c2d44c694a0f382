#include "board/grid_element.h"

#include "platform/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/settings_reader.h"
#include "platform/scene/scene_object.h"

namespace teatime {

void grid_element::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("contrast_sprite", contrast_sprite);
}

void grid_element::Awake() {
    picture_ = GetComponent<SpriteRenderer>();
    ico_ = Object().FindChild("ico", true);
    ico_picture_ = ico_ != nullptr ? ico_->GetComponent<SpriteRenderer>() : nullptr;
    if (picture_ != nullptr) {
        plain_sprite_ = picture_->sprite;
    }
    OptionsChanged(CurrentOptions(GetEngine()));
}

void grid_element::OptionsChanged(const PlayerOptions& options) {
    if (picture_ != nullptr && !contrast_sprite.empty()) {
        picture_->sprite = options.high_contrast ? contrast_sprite : plain_sprite_;
    }
}

} // namespace teatime
