/*
 * Carries the options between the preferences store and the struct that screens use, clamping
 * volumes in both directions. CurrentOptions reads the store afresh on each call and keeps no
 * copy. ChangeOptions therefore writes first and notifies second, so a view that calls
 * CurrentOptions from its handler gets the new values.
 */
#include "options/player_options.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"

namespace teatime {

PlayerOptions ReadPlayerOptions(const PrefsStore& prefs) {
    PlayerOptions options;
    // A stored 140 is read as 100 and a stored -5 as 0; a missing key falls back to full volume.
    options.music_volume = std::clamp(prefs.Get(kMusicVolumeKey, PlayerOptions::kFullVolume), 0,
                                      PlayerOptions::kFullVolume);
    options.sound_volume = std::clamp(prefs.Get(kSoundVolumeKey, PlayerOptions::kFullVolume), 0,
                                      PlayerOptions::kFullVolume);
    if (prefs.Has(kLanguageKey) && prefs.Get(kLanguageKey) >= 0) {
        options.language = prefs.Get(kLanguageKey);
    }
    options.fullscreen = prefs.Get(kFullscreenKey, 0) != 0;
    options.reduced_motion = prefs.Get(kReducedMotionKey, 0) != 0;
    options.high_contrast = prefs.Get(kHighContrastKey, 0) != 0;
    return options;
}

void WritePlayerOptions(PrefsStore& prefs, const PlayerOptions& options) {
    prefs.Set(kMusicVolumeKey, std::clamp(options.music_volume, 0, PlayerOptions::kFullVolume));
    prefs.Set(kSoundVolumeKey, std::clamp(options.sound_volume, 0, PlayerOptions::kFullVolume));
    // No choice is stored as a missing key, which ReadPlayerOptions turns back into an empty
    // optional.
    if (options.language) {
        prefs.Set(kLanguageKey, *options.language);
    } else {
        prefs.Delete(kLanguageKey);
    }
    prefs.Set(kFullscreenKey, options.fullscreen ? 1 : 0);
    prefs.Set(kReducedMotionKey, options.reduced_motion ? 1 : 0);
    prefs.Set(kHighContrastKey, options.high_contrast ? 1 : 0);
}

PlayerOptions CurrentOptions(const Engine& engine) {
    const PrefsStore* prefs = engine.Get<PrefsStore>();
    return prefs != nullptr ? ReadPlayerOptions(*prefs) : PlayerOptions{};
}

void ChangeOptions(Engine& engine, const PlayerOptions& options) {
    if (PrefsStore* prefs = engine.Get<PrefsStore>()) {
        WritePlayerOptions(*prefs, options);
    }
    // The views are told even when the engine has no store to keep the options in.
    for (options_view* view : engine.FindObjectsOfType<options_view>(true)) {
        view->OptionsChanged(options);
    }
}

} // namespace teatime
