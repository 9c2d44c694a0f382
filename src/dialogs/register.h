#pragma once

namespace teatime {

class Engine;

// Makes the dialogue window known to scene data: "character_dialoges".
void RegisterDialogComponents(Engine& engine);

} // namespace teatime
