#pragma once

namespace teatime {

class Engine;

// Makes "audio_manager" available to scene data.
void RegisterAudioComponents(Engine& engine);

} // namespace teatime
