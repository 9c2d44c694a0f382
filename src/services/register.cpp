#include "services/register.h"

#include "platform/engine.h"
#include "services/ads.h"
#include "services/analitics.h"
#include "services/billing.h"

namespace teatime {

void RegisterServicesComponents(Engine& engine) {
    engine.RegisterComponent<analitics>("analitics");
    engine.RegisterComponent<ads>("ads");
    engine.RegisterComponent<billing>("billing");
}

} // namespace teatime
