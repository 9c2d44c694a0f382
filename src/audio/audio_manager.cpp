/*
 * Maps sound requests onto four players, one each for music, short effects, the turn sound and the
 * explosion, so that stopping or re-pitching one leaves the others alone. Awake finds or creates
 * the players and must run before any request can be heard, since requests on an empty handle are
 * dropped. Clip names come from the scene's settings and are looked up by effect code or by scene
 * name. The explosion is the one sound with state over time: a start call, a waiting task and a
 * stop call share a flag that decides whether the loop stage may begin.
 */
#include "audio/audio_manager.h"

#include <array>

#include "platform/audio/wav_length.h"
#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

namespace {

// Pairs a settings key with a pointer to the string member it fills, so ReadSettings can loop over
// one table. A new clip needs a row there to be configurable from scene data.
struct ClipField {
    const char* name;
    std::string audio_manager::*field;
};

// The clip settings by their names in scene data, in declaration order.
constexpr ClipField clip_fields[] = {
    {"window_apear_effect", &audio_manager::window_apear_effect},
    {"window_disapear_effect", &audio_manager::window_disapear_effect},
    {"button_sound", &audio_manager::button_sound},
    {"coin", &audio_manager::coin},
    {"level_start", &audio_manager::level_start},
    {"turn", &audio_manager::turn},
    {"make_line_booster", &audio_manager::make_line_booster},
    {"make_teapot", &audio_manager::make_teapot},
    {"make_cookie", &audio_manager::make_cookie},
    {"line_exp", &audio_manager::line_exp},
    {"teapot_exp", &audio_manager::teapot_exp},
    {"coockie_exp_start", &audio_manager::coockie_exp_start},
    {"coockie_exp_loop", &audio_manager::coockie_exp_loop},
    {"coockie_exp_end", &audio_manager::coockie_exp_end},
    {"one_star", &audio_manager::one_star},
    {"two_star", &audio_manager::two_star},
    {"three_star", &audio_manager::three_star},
    {"lose", &audio_manager::lose},
    {"win", &audio_manager::win},
    {"lose_life", &audio_manager::lose_life},
    {"remove_coockie", &audio_manager::remove_coockie},
    {"remove_glass", &audio_manager::remove_glass},
    {"remove_bloot", &audio_manager::remove_bloot},
    {"remove_cartoon", &audio_manager::remove_cartoon},
    {"remove_wood", &audio_manager::remove_wood},
    {"empty_turn", &audio_manager::empty_turn},
    {"reward", &audio_manager::reward},
    {"fireworks", &audio_manager::fireworks},
    {"dialog", &audio_manager::dialog},
    {"level_end", &audio_manager::level_end},
    {"map_music", &audio_manager::map_music},
    {"level_music", &audio_manager::level_music},
};

// The turn sound climbs a little with every cascade step, up to the fourth.
constexpr float turn_pitches[] = {1.0f, 1.1f, 1.2f, 1.3f};
// Passed with each turn sound on top of the player's own volume, so the player's options still
// apply.
constexpr float turn_volume_scale = 0.7f;

} // namespace

void audio_manager::ReadSettings(SettingsReader& settings) {
    for (const ClipField& clip : clip_fields) {
        settings.Get(clip.name, this->*clip.field);
    }
}

void audio_manager::Awake() {
    GetEngine().DontDestroyOnLoad(&Object());
    // An effects player already on the object is reused, which keeps the volume the scene gave it;
    // one is added only when there is none.
    aud = Object().GetComponent<AudioSource>();
    if (!aud) {
        aud = &Object().AddComponent<AudioSource>();
    }
    aud2 = PlayerOf("aud");
    aud3 = PlayerOf("aud2");
    music = PlayerOf("music");
    // Both tunes are made to run on into their own start.
    music->loop = true;
    // Taken before the first SetVolumes call, which overwrites the players' volumes; read any
    // later, the scaled values would be scaled again. The order music, aud, aud2, aud3 must match
    // the array in SetVolumes.
    scene_volumes_ = {music->volume, aud->volume, aud2->volume, aud3->volume};
    OptionsChanged(CurrentOptions(GetEngine()));
}

// Turns the options into fractions of full volume. The cast comes before the division so that
// whole-number options keep their fraction.
void audio_manager::OptionsChanged(const PlayerOptions& options) {
    SetVolumes(static_cast<float>(options.music_volume) / PlayerOptions::kFullVolume,
               static_cast<float>(options.sound_volume) / PlayerOptions::kFullVolume);
}

// Each player keeps the loudness the scene gave it, scaled by the player's volume.
void audio_manager::SetVolumes(float music_volume, float sound_volume) {
    const std::array<std::pair<Handle<AudioSource>*, float>, 4> players = {
        std::pair{&music, music_volume}, {&aud, sound_volume}, {&aud2, sound_volume}, {&aud3, sound_volume}};
    // Scales from the stored scene volume, not the current one, so repeated changes don't add up:
    // a scene volume of 0.8 at half volume gives 0.4, and back at full gives 0.8 again.
    for (size_t i = 0; i < players.size(); ++i) {
        if (AudioSource* player = players[i].first->get()) {
            player->volume = scene_volumes_[i] * players[i].second;
        }
    }
}

Handle<AudioSource> audio_manager::PlayerOf(std::string_view child) {
    SceneObject* holder = Object().FindChild(child, true);
    if (holder == nullptr) {
        holder = &GetEngine().CreateObject(std::string(child), &Object());
    }
    if (AudioSource* player = holder->GetComponent<AudioSource>()) {
        return player;
    }
    return &holder->AddComponent<AudioSource>();
}

void audio_manager::SceneLoaded(std::string_view scene_name) {
    const std::string* tune = nullptr;
    if (scene_name == "map") {
        tune = &map_music;
    } else if (scene_name == "game") {
        tune = &level_music;
    }
    // Scenes without a tune of their own return here, before Stop, so the current music is not
    // interrupted.
    if (tune == nullptr || !music) {
        return;
    }
    music->Stop();
    // The clip is changed even while music is switched off, so that OnOffMusic(true) later starts
    // the tune of the current scene.
    music->clip = *tune;
    if (music->IsEnabled()) {
        music->Play();
    }
}

const std::string* audio_manager::ClipFor(AudioType t) const {
    switch (t) {
    case AudioType::window:
        return &window_apear_effect;
    case AudioType::window_close:
        return &window_disapear_effect;
    case AudioType::button:
        return &button_sound;
    case AudioType::coin:
        return &coin;
    case AudioType::level_start:
        return &level_start;
    case AudioType::make_line_b:
        return &make_line_booster;
    case AudioType::make_teapot:
        return &make_teapot;
    case AudioType::make_cookie:
        return &make_cookie;
    case AudioType::line_exp:
        return &line_exp;
    case AudioType::teapot_exp:
        return &teapot_exp;
    // The explosion has three stages and goes through StartCoockieSound and StopCoockieSound
    // instead of a single clip.
    case AudioType::coockie_exp:
        return nullptr;
    case AudioType::one_star:
        return &one_star;
    case AudioType::two_star:
        return &two_star;
    case AudioType::three_star:
        return &three_star;
    case AudioType::lose:
        return &lose;
    case AudioType::win:
        return &win;
    case AudioType::lose_life:
        return &lose_life;
    case AudioType::remove_coockie:
        return &remove_coockie;
    case AudioType::remove_glass:
        return &remove_glass;
    case AudioType::remove_bloot:
        return &remove_bloot;
    case AudioType::remove_cartoon:
        return &remove_cartoon;
    case AudioType::remove_wood:
        return &remove_wood;
    case AudioType::empty_turn:
        return &empty_turn;
    case AudioType::reward:
        return &reward;
    case AudioType::fireworks:
        return &fireworks;
    case AudioType::dialog:
        return &dialog;
    case AudioType::level_end:
        return &level_end;
    }
    // Reached only by a value outside the cases above; PlaySound treats null as silence.
    return nullptr;
}

void audio_manager::PlaySound(AudioType t) {
    if (!aud || !aud->IsEnabled()) {
        return;
    }
    if (const std::string* clip = ClipFor(t)) {
        aud->PlayOneShot(*clip);
    }
}

void audio_manager::PlayTurnSound(int c) {
    if (!aud2 || !aud2->IsEnabled()) {
        return;
    }
    // Step 2 sets pitch 1.2; step 4 or a negative step fails the test and keeps the last pitch
    // set. The check also guards the array index.
    if (c >= 0 && c < static_cast<int>(std::size(turn_pitches))) {
        aud2->pitch = turn_pitches[c];
    }
    aud2->PlayOneShot(turn, turn_volume_scale);
}

void audio_manager::StartCoockieSound() {
    if (!aud3 || !aud3->IsEnabled()) {
        return;
    }
    // The player may still be set to loop from an earlier explosion, and the opening must play
    // just once.
    aud3->loop = false;
    aud3->clip = coockie_exp_start;
    aud3->Play();
    can_loop_coocie = true;
    // A new explosion starts its own wait: the wait of an earlier one must not cut this
    // opening short.
    GetEngine().StopTask(wait_to_loop_);
    // The handle is kept so that the next explosion can stop this wait.
    wait_to_loop_ = StartTask(WaitToLoop());
}

// Waits out the opening clip, then switches the same player to the looping clip. StopCoockieSound
// does not stop this task, it only clears the flag.
ResumableTask audio_manager::WaitToLoop() {
    if (const std::optional<double> seconds = ClipSeconds(coockie_exp_start)) {
        co_await Wait(static_cast<float>(*seconds));
    } else {
        // Without the file's length, the player itself tells when the opening has finished.
        do {
            // Waiting comes before the test, so at least one frame passes before the player is
            // asked whether it is still playing.
            co_await NextFrame();
        } while (aud3 && aud3->IsPlaying());
    }
    // Both are checked again after the wait: the explosion may have ended meanwhile, and then the
    // closing clip must not be replaced by the loop.
    if (can_loop_coocie && aud3) {
        aud3->Stop();
        aud3->loop = true;
        aud3->clip = coockie_exp_loop;
        aud3->Play();
    }
}

void audio_manager::StopCoockieSound() {
    // The loop must not start after the explosion is over, even when the sounds were switched
    // off meanwhile and nothing is to be heard now.
    can_loop_coocie = false;
    if (!aud3 || !aud3->IsEnabled()) {
        return;
    }
    aud3->Stop();
    // Clears the setting left by the loop stage, or the closing clip would repeat.
    aud3->loop = false;
    aud3->clip = coockie_exp_end;
    aud3->Play();
}

void audio_manager::LevelEnd() {
    if (music) {
        music->Stop();
    }
}

// LevelEnd stops the music without changing its clip, so Play starts the same level tune.
void audio_manager::CancelLose() {
    if (music) {
        music->Play();
    }
}

void audio_manager::OnOffMusic(bool b) {
    if (!music) {
        return;
    }
    music->SetEnabled(b);
    if (b) {
        music->Play();
    }
}

void audio_manager::OnOffSounds(bool b) {
    for (const Handle<AudioSource>& player : {aud, aud2, aud3}) {
        if (player) {
            player->SetEnabled(b);
        }
    }
}

// Looks a clip's length up once and remembers it by clip name.
std::optional<double> audio_manager::ClipSeconds(const std::string& clip) {
    if (auto known = clip_seconds_.find(clip); known != clip_seconds_.end()) {
        return known->second;
    }
    std::optional<double> seconds;
    if (const auto* resources = GetEngine().Get<files::ResourceLoader>()) {
        if (const auto bytes = resources->Load(clip + ".wav")) {
            seconds = WavSeconds(*bytes);
        }
    }
    // A failed lookup is stored too, as an empty value, so an unreadable file is not loaded again
    // at each explosion and WaitToLoop goes on polling the player for that clip.
    clip_seconds_.emplace(clip, seconds);
    return seconds;
}

} // namespace teatime
