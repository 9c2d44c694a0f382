#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void AudioSource::ReadSettings(SettingsReader& settings) {
    settings.Get("clip", clip);
    settings.Get("loop", loop);
    settings.Get("pitch", pitch);
    settings.Get("volume", volume);
    settings.Get("mute", mute);
    settings.Get("play_on_awake", play_on_awake);
    if (pitch <= 0.0f) {
        settings.Fail("pitch", "must be more than 0");
    }
    if (volume < 0.0f || volume > 1.0f) {
        settings.Fail("volume", "must be between 0 and 1");
    }
}

void AudioSource::Start() {
    if (play_on_awake) {
        Play();
    }
}

void AudioSource::Update() {
    Backend& backend = GetEngine().GetBackend();
    // Volume and mute may change while a sound plays; the backend hears of it once per change.
    std::erase_if(one_shots_, [&](const auto& shot) { return !backend.IsSoundPlaying(shot.first); });
    const float wanted = EffectiveVolume(1.0f);
    if (wanted == applied_volume_) {
        return;
    }
    applied_volume_ = wanted;
    if (voice_ != 0) {
        backend.SetSoundVolume(voice_, wanted);
    }
    for (const auto& [shot, scale] : one_shots_) {
        backend.SetSoundVolume(shot, EffectiveVolume(scale));
    }
}

void AudioSource::OnDisable() {
    Stop();
    Backend& backend = GetEngine().GetBackend();
    for (const auto& shot : one_shots_) {
        backend.StopSound(shot.first);
    }
    one_shots_.clear();
}

void AudioSource::OnDestroy() {
    OnDisable();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || clip.empty()) {
        return;
    }
    Stop();
    Backend& backend = GetEngine().GetBackend();
    voice_ = backend.PlaySound(AudioRequest{clip, EffectiveVolume(1.0f), pitch, loop});
    applied_volume_ = EffectiveVolume(1.0f);
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        GetEngine().GetBackend().StopSound(voice_);
        voice_ = 0;
    }
}

void AudioSource::PlayOneShot(const std::string& one_shot_clip, float volume_scale) {
    if (!IsActiveAndEnabled() || one_shot_clip.empty()) {
        return;
    }
    const float scale = std::max(0.0f, volume_scale);
    const VoiceId shot =
        GetEngine().GetBackend().PlaySound(AudioRequest{one_shot_clip, EffectiveVolume(scale), pitch, false});
    if (shot != 0) {
        one_shots_.emplace_back(shot, scale);
    }
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && GetEngine().GetBackend().IsSoundPlaying(voice_);
}

} // namespace teatime
