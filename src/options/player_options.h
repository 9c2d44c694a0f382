#pragma once

// The player's options, set in the settings window and kept in the preferences: the volume of the
// music and of the sound effects, the language, full screen, and two for comfort: reduced motion (no
// flickering lightning, no firework bursts, a quicker curtain; nothing the board's rules wait for
// changes) and a high-contrast board (cells with strong borders and a dark plate behind each piece).
//
// Screens that show something an option changes derive from options_view; after a change the
// settings window tells every such component of the scene and the long-lived objects.

#include <cstdint>
#include <optional>

namespace teatime {

class Engine;
class PrefsStore;

struct PlayerOptions {
    static constexpr int32_t kFullVolume = 100;

    int32_t music_volume = kFullVolume; // percent, 0 to 100
    int32_t sound_volume = kFullVolume;
    // The language code (Language) the player chose; none: the device's.
    std::optional<int32_t> language;
    bool fullscreen = false;
    bool reduced_motion = false;
    bool high_contrast = false;

    bool operator==(const PlayerOptions&) const = default;
};

// The preferences keys.
inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kSoundVolumeKey = "SoundVolume";
inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kFullscreenKey = "Fullscreen";
inline constexpr const char* kReducedMotionKey = "ReducedMotion";
inline constexpr const char* kHighContrastKey = "HighContrast";

// What the preferences hold, every value brought into its range (a volume outside 0..100 is clamped,
// a switch is on for any value but 0, a negative language is none).
PlayerOptions ReadPlayerOptions(const PrefsStore& prefs);
void WritePlayerOptions(PrefsStore& prefs, const PlayerOptions& options);
// The options in the engine's preferences; the defaults when it has none.
PlayerOptions CurrentOptions(const Engine& engine);
// Stores them in the engine's preferences and tells every options_view.
void ChangeOptions(Engine& engine, const PlayerOptions& options);

class options_view {
  public:
    virtual ~options_view() = default;
    virtual void OptionsChanged(const PlayerOptions& options) = 0;
};

} // namespace teatime
