#pragma once

// The level screen's artwork that changes with the level's difficulty: the hard picture for hard
// levels, the normal one otherwise.

#include <string>

#include "platform/scene/component.h"

namespace teatime {

class UiImage;

class level_textures : public Component {
  public:
    Handle<UiImage> img;
    std::string norm_level; // sprite names
    std::string hard_level;

    void ReadSettings(SettingsReader& settings) override;
    void Init(bool h);
};

} // namespace teatime
