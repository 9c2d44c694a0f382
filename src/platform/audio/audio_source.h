#pragma once

// audio_source: a sound player on an object. Clip names are paths under the generated assets without
// extension ("sounds/turn"). A disabled source plays nothing.

#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/scene/component.h"

namespace teatime {

class AudioSource : public Component {
  public:
    std::string clip;
    bool loop = false;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool mute = false;
    bool play_on_awake = false;

    void ReadSettings(SettingsReader& settings) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Plays `clip` from its start, stopping what this source played with Play before.
    void Play();
    void Stop();
    // Plays `one_shot_clip` once at volume * `volume_scale`, over whatever plays already.
    void PlayOneShot(const std::string& one_shot_clip, float volume_scale = 1.0f);
    // The clip started by Play is still sounding.
    bool IsPlaying() const;

  private:
    float EffectiveVolume(float scale) const { return mute ? 0.0f : volume * scale; }

    VoiceId voice_ = 0;
    float applied_volume_ = -1.0f;
    std::vector<std::pair<VoiceId, float>> one_shots_;
};

} // namespace teatime
