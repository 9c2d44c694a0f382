#pragma once

// The lobby's dialogue window, made without the lobby: a game that starts straight on a level (a
// replay, the simulator) makes the texts and the window from the lobby's own scene data, as the lobby
// would have, so that the level opens with its dialogue just the same.

#include <memory>
#include <string>

namespace teatime {

class Engine;
class character_dialoges;
struct SceneData;

// Makes the lobby's "localizator" and "dialog" objects from `lobby` (kept alive across scenes).
// Null, with `error` saying why, when the lobby has no such objects.
character_dialoges* MakeLobbyDialogue(Engine& engine, const std::shared_ptr<const SceneData>& lobby,
                                      std::string* error);
// Makes the lobby's "localizator" alone, for a level without a dialogue: its texts in the run's language.
bool MakeLobbyTexts(Engine& engine, const std::shared_ptr<const SceneData>& lobby, std::string* error);

} // namespace teatime
