#pragma once

// box_collider_2d: the box that the point-overlap query (Engine::OverlapPoint) tests, in its object's
// local space (so it turns and scales with the object).

#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

namespace teatime {

class BoxCollider2D final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::box_collider;
    BoxCollider2D() : Component(kKind) {}
    Vec2 size{1.0f, 1.0f};
    Vec2 offset;

    void ReadSettings(SettingsReader& settings) override;

    bool OverlapPoint(Vec2 world_point) const;
};

} // namespace teatime
