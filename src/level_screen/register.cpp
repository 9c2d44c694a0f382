#include "level_screen/register.h"

#include "level_screen/animation_to_goal.h"
#include "level_screen/animation_translater.h"
#include "level_screen/gui_manager.h"
#include "platform/engine.h"

namespace teatime {

void RegisterLevelScreenComponents(Engine& registry) {
    registry.RegisterComponent<gui_manager>("gui_manager");
    registry.RegisterComponent<animation_to_goal>("animation_to_goal");
    registry.RegisterComponent<animation_translater>("animation_translater");
}

} // namespace teatime
