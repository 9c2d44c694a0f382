#include "progress/register.h"

#include "platform/engine.h"
#include "progress/button_switch.h"
#include "progress/loading_manager.h"
#include "progress/lobby_backdrop.h"
#include "progress/main_timer.h"

namespace teatime {

void RegisterProgressComponents(Engine& engine) {
    engine.RegisterComponent<loading_manager>("loading_manager");
    engine.RegisterComponent<main_timer>("main_timer");
    engine.RegisterComponent<button_switch>("button_switch");
    engine.RegisterComponent<lobby_backdrop>("lobby_backdrop");
}

} // namespace teatime
