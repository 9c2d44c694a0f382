#pragma once

namespace teatime {

class Engine;

// Makes the map screen's components known to scene data: "map_main", "map_unit", "map_coin",
// "map_camera" and "map_character".
void RegisterMapComponents(Engine& engine);

} // namespace teatime
