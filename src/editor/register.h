#pragma once

namespace teatime {

class Engine;

// Makes the level editor's "editor" and "editor_playtest" known to scene data.
void RegisterEditorComponents(Engine& engine);

} // namespace teatime
