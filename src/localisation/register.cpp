#include "localisation/register.h"

#include "localisation/get_my_text.h"
#include "localisation/level_textures.h"
#include "localisation/localizator.h"
#include "platform/engine.h"

namespace teatime {

void RegisterLocalisationComponents(Engine& engine) {
    engine.RegisterComponent<localizator>("localizator");
    engine.RegisterComponent<get_my_text>("get_my_text");
    engine.RegisterComponent<level_textures>("level_textures");
}

} // namespace teatime
