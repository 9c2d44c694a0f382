#pragma once

namespace teatime {

class Engine;

// Makes "analitics", the advert controller "ads" and the rewarded-video bridge "billing" known to scene
// data.
void RegisterServicesComponents(Engine& engine);

} // namespace teatime
