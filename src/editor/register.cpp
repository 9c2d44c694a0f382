/*
 * Ties the editor's two component classes to the string names that scene data uses.
 */
#include "editor/register.h"

#include "editor/editor.h"
#include "editor/editor_playtest.h"
#include "platform/engine.h"

namespace teatime {

void RegisterEditorComponents(Engine& engine) {
    engine.RegisterComponent<editor>("editor");
    engine.RegisterComponent<editor_playtest>("editor_playtest");
}

} // namespace teatime
