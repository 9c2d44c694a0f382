#include "level_screen/level_screen_components.h"

#include "level_screen/animation_to_goal.h"
#include "level_screen/animation_translater.h"
#include "level_screen/gui_manager.h"
#include "platform/engine.h"
#include "services/ads.h"
#include "services/billing.h"

namespace teatime {

void RegisterLevelScreenComponents(Engine& registry) {
    registry.RegisterComponent<gui_manager>("gui_manager");
    registry.RegisterComponent<animation_to_goal>("animation_to_goal");
    registry.RegisterComponent<animation_translater>("animation_translater");
    registry.RegisterComponent<ads>("ads");
    registry.RegisterComponent<billing>("billing");
}

} // namespace teatime
