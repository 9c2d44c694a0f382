#pragma once

// The board's component types, by the names scene files give them.

namespace teatime {

class Engine;

// Registers "game_logic", "element_visual", "grid_element" and "destroy_anim".
void RegisterBoardComponents(Engine& registry);

} // namespace teatime
