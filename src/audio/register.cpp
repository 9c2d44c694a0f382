#include "audio/register.h"

#include "audio/audio_manager.h"
#include "platform/engine.h"

namespace teatime {

void RegisterAudioComponents(Engine& engine) {
    engine.RegisterComponent<audio_manager>("audio_manager");
}

} // namespace teatime
