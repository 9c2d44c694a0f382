#include "platform/scene/box_collider_2d.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void BoxCollider2D::ReadSettings(SettingsReader& settings) {
    settings.Get("size", size);
    settings.Get("offset", offset);
}

bool BoxCollider2D::OverlapPoint(Vec2 world_point) const {
    const Vec2 local = GetTransform().InverseTransformPoint(world_point) - offset;
    return local.x >= -size.x * 0.5f && local.x <= size.x * 0.5f && local.y >= -size.y * 0.5f &&
           local.y <= size.y * 0.5f;
}

} // namespace teatime
