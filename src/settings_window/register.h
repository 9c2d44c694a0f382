#pragma once

namespace teatime {

class Engine;

// Makes the settings window "settings_window" known to scene data.
void RegisterSettingsWindowComponents(Engine& engine);

} // namespace teatime
