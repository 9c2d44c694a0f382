#pragma once

namespace teatime {

class Engine;

// Makes "analitics" known to scene data.
void RegisterServicesComponents(Engine& engine);

} // namespace teatime
