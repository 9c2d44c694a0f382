#pragma once

// line_renderer: a polyline in the world, drawn among the sprites by its sorting order.

#include <vector>

#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

class LineRenderer final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::line_renderer;
    LineRenderer() : Component(kKind) {}
    std::vector<Vec2> points;
    // In world units.
    float width = 0.1f;
    Color color = Color::White();
    int sorting_order = 0;
    // Points in world units; otherwise relative to the object's transform.
    bool use_world_space = true;
    // Drawn only inside the main camera's mask.
    bool masked = false;

    void ReadSettings(SettingsReader& settings) override;
};

} // namespace teatime
