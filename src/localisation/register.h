#pragma once

namespace teatime {

class Engine;

// Makes "localizator", "get_my_text" and "level_textures" known to scene data.
void RegisterLocalisationComponents(Engine& engine);

} // namespace teatime
