#pragma once

namespace teatime {

class Engine;

// Makes the progress components known to scene data: "loading_manager", "main_timer",
// "button_switch" and the map screen's level list "level_list".
void RegisterProgressComponents(Engine& engine);

} // namespace teatime
