#pragma once

// audio_manager: the game's one sound player. Made with the lobby and kept across every scene
// change, so any screen finds it by type. It plays the short effects by AudioType code, the
// swap sound of a turn rising in pitch through a cascade, the colour bomb's three-stage
// explosion, and the music of the map and of the levels. Sounds and music switch off
// separately: a switched-off player ignores every request.
//
// Players: `aud` is the object's own audio_source (effects), `aud2` the child "aud" (the turn
// sound, whose pitch changes), `aud3` the child "aud2" (the explosion), `music` the child
// "music". A player the scene does not give is made at start-up.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_type.h"
#include "options/player_options.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/tasks/resumable_task.h"

namespace teatime {

class audio_manager : public Component, public options_view {
  public:
    Handle<AudioSource> aud;
    Handle<AudioSource> aud2;
    Handle<AudioSource> aud3;
    Handle<AudioSource> music;

    // Clips, by their path under the game's sounds; scene data may name others.
    std::string window_apear_effect = "sounds/window_apear_effect";
    std::string window_disapear_effect = "sounds/window_disapear_effect";
    std::string button_sound = "sounds/button_sound";
    std::string coin = "sounds/coin";
    std::string level_start = "sounds/level_start";
    std::string turn = "sounds/turn";
    std::string make_line_booster = "sounds/make_line_booster";
    std::string make_teapot = "sounds/make_teapot";
    std::string make_cookie = "sounds/make_cookie";
    std::string line_exp = "sounds/line_exp";
    std::string teapot_exp = "sounds/teapot_exp";
    std::string coockie_exp_start = "sounds/coockie_exp_start";
    std::string coockie_exp_loop = "sounds/coockie_exp_loop";
    std::string coockie_exp_end = "sounds/coockie_exp_end";
    std::string one_star = "sounds/one_star";
    std::string two_star = "sounds/two_star";
    std::string three_star = "sounds/three_star";
    std::string lose = "sounds/lose";
    std::string win = "sounds/win";
    std::string lose_life = "sounds/lose_life";
    std::string remove_coockie = "sounds/remove_coockie";
    std::string remove_glass = "sounds/remove_glass";
    std::string remove_bloot = "sounds/remove_bloot";
    std::string remove_cartoon = "sounds/remove_cartoon";
    std::string remove_wood = "sounds/remove_wood";
    std::string empty_turn = "sounds/empty_turn";
    std::string reward = "sounds/reward";
    std::string fireworks = "sounds/fireworks";
    std::string dialog = "sounds/dialog";
    std::string level_end = "sounds/level_end";
    std::string map_music = "sounds/map_music";
    std::string level_music = "sounds/level_music";

    // The explosion's loop stage may still start: true from StartCoockieSound to StopCoockieSound.
    bool can_loop_coocie = false;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void OnSceneLoaded(std::string_view scene_name) override { SceneLoaded(scene_name); }

    // The map and the level each have their music; other scenes leave it playing as it was.
    void SceneLoaded(std::string_view scene_name);
    // One effect, over whatever already plays. `coockie_exp` and unknown codes are silent.
    void PlaySound(AudioType t);
    // The swap sound at pitch 1.0, 1.1, 1.2, 1.3 for cascade steps 0..3; beyond that the pitch
    // stays where it was.
    void PlayTurnSound(int c);
    void StartCoockieSound();
    void StopCoockieSound();
    // The steps ran out or the level was won: the music stops; a cancelled loss brings it back.
    void LevelEnd();
    void CancelLose();
    void OnOffMusic(bool b);
    void OnOffSounds(bool b);
    // The music's and the effects' volumes, 0 to 1, from the player's options.
    void SetVolumes(float music_volume, float sound_volume);
    void OptionsChanged(const PlayerOptions& options) override;

    // The clip PlaySound plays for a code, or null for a silent code.
    const std::string* ClipFor(AudioType t) const;

  private:
    ResumableTask WaitToLoop();
    Handle<AudioSource> PlayerOf(std::string_view child);
    // Seconds the clip plays, from its file; nothing when the file cannot be read.
    std::optional<double> ClipSeconds(const std::string& clip);

    TaskHandle wait_to_loop_;
    // The volumes the scene gave the music and the three effect players.
    std::array<float, 4> scene_volumes_{1.0f, 1.0f, 1.0f, 1.0f};
    std::map<std::string, std::optional<double>, std::less<>> clip_seconds_;
};

} // namespace teatime
