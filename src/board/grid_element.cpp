/*
 * Shows one cell of the board: its own picture, in a plain or high-contrast version, and a child
 * icon for what covers it. Awake finds the renderers and keeps the plain sprite, which
 * OptionsChanged later switches back to. ShowCellType relies on those cached pointers, so it has
 * an effect only after Awake.
 */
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
        // Must be saved before OptionsChanged runs below, which may replace the sprite with the
        // contrast one.
        plain_sprite_ = picture_->sprite;
    }
    OptionsChanged(CurrentOptions(GetEngine()));
}

void grid_element::OptionsChanged(const PlayerOptions& options) {
    if (picture_ != nullptr && !contrast_sprite.empty()) {
        picture_->sprite = options.high_contrast ? contrast_sprite : plain_sprite_;
    }
}

void grid_element::ShowCellType(CellType type, const std::vector<std::string>& icos) {
    int32_t ico_index = -1;
    if (picture_ != nullptr) {
        picture_->SetEnabled(type != CellType::hole);
    }
    switch (type) {
    case CellType::open:
    case CellType::hole:
        if (ico_ != nullptr && ico_->ActiveSelf()) {
            ico_->SetActive(false);
        }
        return;
    case CellType::ice:
        ico_index = 0;
        break;
    case CellType::cookie:
        ico_index = 1;
        break;
    case CellType::wood_box:
        ico_index = 2;
        break;
    case CellType::wood_ice:
        ico_index = 3;
        break;
    case CellType::blot:
        ico_index = 4;
        break;
    }
    if (ico_ == nullptr) {
        return;
    }
    ico_->SetActive(true);
    // With a list too short for the index the icon is still shown but keeps its earlier sprite: a
    // blot, index 4, needs five entries.
    if (ico_picture_ != nullptr && ico_index < static_cast<int32_t>(icos.size())) {
        ico_picture_->sprite = icos[static_cast<size_t>(ico_index)];
    }
}

} // namespace teatime
