#pragma once

namespace teatime {

class Engine;

// Makes "shop" and the flying coin "get_money_effect" known to scene data.
void RegisterShopComponents(Engine& engine);

} // namespace teatime
