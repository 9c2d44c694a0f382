#pragma once

namespace teatime {

class Engine;

// Makes the map screen's components known to scene data: "map_main", "map_unit", "map_coin",
// "map_camera", "map_character" and "box_reward_button".
void RegisterMapComponents(Engine& engine);

} // namespace teatime
