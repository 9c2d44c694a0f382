/*
 * Binds the map screen's component classes to the names scene data uses for them, so a name
 * changed here has to change in that data as well.
 */
#include "map/register.h"

#include "map/box_reward_button.h"
#include "map/map_camera.h"
#include "map/map_character.h"
#include "map/map_coin.h"
#include "map/map_main.h"
#include "map/map_unit.h"
#include "platform/engine.h"

namespace teatime {

void RegisterMapComponents(Engine& engine) {
    engine.RegisterComponent<map_main>("map_main");
    engine.RegisterComponent<map_unit>("map_unit");
    engine.RegisterComponent<map_coin>("map_coin");
    engine.RegisterComponent<map_camera>("map_camera");
    engine.RegisterComponent<map_character>("map_character");
    engine.RegisterComponent<box_reward_button>("box_reward_button");
}

} // namespace teatime
