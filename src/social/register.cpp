/*
 * Ties each component class to a string spelled like the class; a renamed class must keep its
 * string, or scene data no longer finds it.
 */
#include "social/register.h"

#include "platform/engine.h"
#include "social/fb_manager.h"
#include "social/mouse_folover.h"
#include "social/screenshoter.h"

namespace teatime {

void RegisterSocialComponents(Engine& engine) {
    engine.RegisterComponent<fb_manager>("fb_manager");
    engine.RegisterComponent<mouse_folover>("mouse_folover");
    engine.RegisterComponent<screenshoter>("screenshoter");
}

} // namespace teatime
