#include "settings_window/register.h"

#include "platform/engine.h"
#include "settings_window/settings_window.h"

namespace teatime {

void RegisterSettingsWindowComponents(Engine& engine) {
    engine.RegisterComponent<settings_window>("settings_window");
}

} // namespace teatime
