#pragma once

// Every component the game's scenes name, under those names. The game, the simulator and the test
// worlds register through this one function, so a scene that loads in one loads in all of them.

namespace teatime {

class Engine;

void RegisterGameComponents(Engine& engine);

} // namespace teatime
