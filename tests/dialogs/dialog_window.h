#pragma once

// The lobby's own dialogue window (look, clips and all), made in a test's engine as the lobby makes it
// and kept alive across the scenes the test loads.

#include "dialogs/character_dialoges.h"
#include "platform/engine.h"

namespace teatime::testing {

character_dialoges& MakeLobbyDialogWindow(Engine& engine);

} // namespace teatime::testing
