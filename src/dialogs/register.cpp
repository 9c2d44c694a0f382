/*
 * Registers the window component under the name that scene data uses for it.
 */
#include "dialogs/register.h"

#include "dialogs/character_dialoges.h"
#include "platform/engine.h"

namespace teatime {

void RegisterDialogComponents(Engine& engine) {
    engine.RegisterComponent<character_dialoges>("character_dialoges");
}

} // namespace teatime
