#include "services/register.h"

#include "platform/engine.h"
#include "services/analitics.h"

namespace teatime {

void RegisterServicesComponents(Engine& engine) {
    engine.RegisterComponent<analitics>("analitics");
}

} // namespace teatime
