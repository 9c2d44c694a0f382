/*
 * Ties the tutorial's components to strings spelled like their classes, which scene data must
 * match exactly.
 */
#include "tutorial/register.h"

#include "platform/engine.h"
#include "tutorial/board_tutorial.h"
#include "tutorial/tutorial_hand.h"

namespace teatime {

void RegisterTutorialComponents(Engine& registry) {
    registry.RegisterComponent<board_tutorial>("board_tutorial");
    registry.RegisterComponent<tutorial_hand>("tutorial_hand");
}

} // namespace teatime
