#pragma once

namespace teatime {

class Engine;

// Makes keyboard play known to scene data: "keyboard_play" (the lobby's long-lived object), "board_cursor"
// (the level screen) and "map_cursor" (the map).
void RegisterKeyboardComponents(Engine& engine);

} // namespace teatime
