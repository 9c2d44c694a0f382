#include "platform/render/sprite_renderer.h"

#include "platform/scene/settings_reader.h"

namespace teatime {

void SpriteRenderer::ReadSettings(SettingsReader& settings) {
    settings.Get("sprite", sprite);
    settings.Get("size", size);
    settings.Get("sorting_order", sorting_order);
    settings.Get("color", color);
    settings.Get("flip_x", flip_x);
    settings.Get("flip_y", flip_y);
    settings.Get("masked", masked);
}

} // namespace teatime
