#include "platform/render/line_renderer.h"

#include "platform/scene/settings_reader.h"

namespace teatime {

void LineRenderer::ReadSettings(SettingsReader& settings) {
    settings.Get("points", points);
    settings.Get("width", width);
    settings.Get("color", color);
    settings.Get("sorting_order", sorting_order);
    settings.Get("use_world_space", use_world_space);
    settings.Get("masked", masked);
}

} // namespace teatime
