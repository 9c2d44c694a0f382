#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/pcm_pitch.h"

namespace teatime::sdl {

namespace {

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

SdlAudio::SdlAudio(Source source, Log log) : source_(std::move(source)), log_(std::move(log)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (log_) {
            log_(std::string("no sound: ") + SDL_GetError());
        }
        return;
    }
    // The format is fixed to 16-bit samples so that pitched copies can be made from the
    // loaded chunks directly; rate and channel count follow the device.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (log_) {
            log_(std::string("no sound: ") + Mix_GetError());
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &device_channels_);
    Mix_AllocateChannels(kChannels);
    channel_voice_.assign(kChannels, 0);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) {
        for (auto& [pitch, copy] : clip.pitched) {
            Mix_FreeChunk(copy.first);
        }
        if (clip.chunk != nullptr) {
            Mix_FreeChunk(clip.chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Clip* SdlAudio::Load(const std::string& name) {
    auto found = clips_.find(name);
    if (found != clips_.end()) {
        return &found->second;
    }
    Clip& clip = clips_[name];
    std::optional<std::vector<std::byte>> bytes = source_ ? source_(name) : std::nullopt;
    if (!bytes) {
        if (log_) {
            log_("sound \"" + name + "\" not found");
        }
        return &clip;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    clip.chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (clip.chunk == nullptr && log_) {
        log_("sound \"" + name + "\" cannot be read: " + Mix_GetError());
    }
    return &clip;
}

Mix_Chunk* SdlAudio::ChunkFor(Clip& clip, float pitch) {
    if (clip.chunk == nullptr) {
        return nullptr;
    }
    // Pitches are kept to hundredths: the game asks for a few fixed steps (1.0, 1.1, 1.2, 1.3),
    // and a finer grid would only multiply copies.
    const int hundredths = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100.0f));
    if (hundredths == 100) {
        return clip.chunk;
    }
    auto found = clip.pitched.find(hundredths);
    if (found != clip.pitched.end()) {
        return found->second.first;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(clip.chunk->abuf);
    std::vector<std::int16_t> copy = ResamplePcm16(
        std::span(samples, clip.chunk->alen / sizeof(std::int16_t)), device_channels_, hundredths / 100.0);
    if (copy.empty()) {
        return clip.chunk;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(copy.data()),
                                         static_cast<Uint32>(copy.size() * sizeof(std::int16_t)));
    if (chunk == nullptr) {
        return clip.chunk;
    }
    chunk->volume = clip.chunk->volume;
    // The vector's buffer does not move when the vector itself is moved into the map.
    clip.pitched.emplace(hundredths, std::make_pair(chunk, std::move(copy)));
    return chunk;
}

std::uint64_t SdlAudio::Play(const std::string& name, float volume, float pitch, bool loops) {
    if (!open_) {
        return 0;
    }
    Clip* clip = Load(name);
    Mix_Chunk* chunk = ChunkFor(*clip, pitch);
    if (chunk == nullptr) {
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loops ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channel_voice_.size())) {
        return 0;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (held_) {
        Mix_Pause(channel);
    }
    const std::uint64_t voice = next_voice_++;
    channel_voice_[channel] = voice;
    return voice;
}

void SdlAudio::Stop(std::uint64_t voice) {
    for (std::size_t ch = 0; ch < channel_voice_.size(); ++ch) {
        if (voice != 0 && channel_voice_[ch] == voice) {
            Mix_HaltChannel(static_cast<int>(ch));
            channel_voice_[ch] = 0;
        }
    }
}

void SdlAudio::SetVolume(std::uint64_t voice, float volume) {
    for (std::size_t ch = 0; ch < channel_voice_.size(); ++ch) {
        if (voice != 0 && channel_voice_[ch] == voice) {
            Mix_Volume(static_cast<int>(ch), MixVolume(volume));
        }
    }
}

bool SdlAudio::IsPlaying(std::uint64_t voice) const {
    for (std::size_t ch = 0; ch < channel_voice_.size(); ++ch) {
        if (voice != 0 && channel_voice_[ch] == voice) {
            return Mix_Playing(static_cast<int>(ch)) != 0;
        }
    }
    return false;
}

void SdlAudio::StopAll() {
    if (open_) {
        Mix_HaltChannel(-1);
        std::fill(channel_voice_.begin(), channel_voice_.end(), 0);
    }
}

void SdlAudio::Hold(bool held) {
    held_ = held;
    if (open_) {
        held ? Mix_Pause(-1) : Mix_Resume(-1);
    }
}

std::optional<double> SdlAudio::LengthOf(const std::string& name) {
    if (!open_) {
        return std::nullopt;
    }
    const Clip* clip = Load(name);
    if (clip->chunk == nullptr || frequency_ <= 0 || device_channels_ <= 0) {
        return std::nullopt;
    }
    const double frames = static_cast<double>(clip->chunk->alen) / (sizeof(std::int16_t) * device_channels_);
    return frames / frequency_;
}

} // namespace teatime::sdl
