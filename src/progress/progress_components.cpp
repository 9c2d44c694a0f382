#include "progress/progress_components.h"

#include "platform/engine.h"
#include "progress/loading_manager.h"
#include "progress/main_timer.h"

namespace teatime {

void RegisterProgressComponents(Engine& engine) {
    engine.RegisterComponent<loading_manager>("loading_manager");
    engine.RegisterComponent<main_timer>("main_timer");
}

} // namespace teatime
