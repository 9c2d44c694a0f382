#pragma once

namespace teatime {

class Engine;

// Makes the progress components known to scene data: "loading_manager", "main_timer" and
// "button_switch".
void RegisterProgressComponents(Engine& engine);

} // namespace teatime
