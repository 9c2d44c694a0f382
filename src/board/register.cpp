#include "board/register.h"

#include "board/destroy_anim.h"
#include "board/element_visual.h"
#include "board/game_logic.h"
#include "board/grid_element.h"
#include "board/lighting.h"
#include "platform/engine.h"

namespace teatime {

void RegisterBoardComponents(Engine& registry) {
    registry.RegisterComponent<game_logic>("game_logic");
    registry.RegisterComponent<element_visual>("element_visual");
    registry.RegisterComponent<grid_element>("grid_element");
    registry.RegisterComponent<destroy_anim>("destroy_anim");
    registry.RegisterComponent<lighting>("lighting");
}

} // namespace teatime
