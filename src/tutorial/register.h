#pragma once

namespace teatime {

class Engine;

// Registers the tutorial's components ("board_tutorial", "tutorial_hand") under the names scene data uses.
void RegisterTutorialComponents(Engine& registry);

} // namespace teatime
