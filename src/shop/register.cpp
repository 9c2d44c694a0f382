/*
 * Ties two scene names to the component classes that the engine creates for them.
 */
#include "shop/register.h"

#include "platform/engine.h"
#include "shop/get_money_effect.h"
#include "shop/shop.h"

namespace teatime {

void RegisterShopComponents(Engine& engine) {
    engine.RegisterComponent<shop>("shop");
    engine.RegisterComponent<get_money_effect>("get_money_effect");
}

} // namespace teatime
