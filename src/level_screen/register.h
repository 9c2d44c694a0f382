#pragma once

namespace teatime {

class Engine;

// Registers the level screen's components ("gui_manager", "animation_to_goal", "animation_translater")
// under the names scene data uses.
void RegisterLevelScreenComponents(Engine& registry);

} // namespace teatime
