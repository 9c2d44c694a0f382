#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace teatime::sdl {

// Sound on SDL_mixer. Every sound plays on a mixer channel of its own (32 of them, so a cascade
// of effects overlaps instead of cutting itself off); pitch is served from copies of the clip
// resampled once per pitch. Without a sound card the game goes on silently: every call still
// answers, nothing is heard, and the log says so once.
class SdlAudio {
  public:
    // Returns the bytes of a clip such as "sounds/turn" (a WAV file), or nothing when missing.
    using Source = std::function<std::optional<std::vector<std::byte>>(const std::string& clip)>;
    using Log = std::function<void(const std::string& line)>;

    static constexpr int kChannels = 32;

    SdlAudio(Source source, Log log);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const { return open_; }

    // Starts `clip`; returns a voice id (never 0) to stop or query it, or 0 when nothing plays
    // (no sound device, missing clip, every channel busy). `volume` is 0..1; `loops` repeats forever.
    std::uint64_t Play(const std::string& clip, float volume, float pitch, bool loops);
    void Stop(std::uint64_t voice);
    void SetVolume(std::uint64_t voice, float volume);
    bool IsPlaying(std::uint64_t voice) const;
    void StopAll();
    // Holds every channel where it is (a held channel still counts as playing), or lets them go on.
    // A clip started while held starts held.
    void Hold(bool held);

    // How long the clip lasts at pitch 1, in seconds; nothing when it cannot be loaded.
    std::optional<double> LengthOf(const std::string& clip);

  private:
    struct Clip {
        Mix_Chunk* chunk = nullptr; // null when the clip is missing or broken
        // Pitched copies by pitch in hundredths; their samples are owned here.
        std::map<int, std::pair<Mix_Chunk*, std::vector<std::int16_t>>> pitched;
    };

    Clip* Load(const std::string& clip);
    Mix_Chunk* ChunkFor(Clip& clip, float pitch);

    Source source_;
    Log log_;
    bool open_ = false;
    int frequency_ = 0;
    int device_channels_ = 0;
    std::map<std::string, Clip> clips_;
    // Which voice each mixer channel is playing, so a stale id never stops a newer sound.
    std::vector<std::uint64_t> channel_voice_;
    std::uint64_t next_voice_ = 1;
    bool held_ = false;
};

} // namespace teatime::sdl
