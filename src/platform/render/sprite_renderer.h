#pragma once

// sprite_renderer: a picture in the world, centred on its object, `size` world units at scale 1.

#include <string>

#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

class SpriteRenderer final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::sprite_renderer;
    SpriteRenderer() : Component(kKind) {}
    // A path under assets/sprites/ without ".svg" ("elements/pink"); empty draws nothing.
    std::string sprite;
    Vec2 size{1.0f, 1.0f};
    // Higher orders draw over lower ones; equal orders keep scene order.
    int sorting_order = 0;
    Color color = Color::White();
    bool flip_x = false;
    bool flip_y = false;
    // Drawn only inside the main camera's mask (the board's own pieces, kept off the interface).
    bool masked = false;

    void ReadSettings(SettingsReader& settings) override;
};

} // namespace teatime
