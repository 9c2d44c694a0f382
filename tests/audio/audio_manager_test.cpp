// audio_manager on the headless backend, which records every sound started: the clip, its
// volume and pitch, whether it loops and the frame it began in.

#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/register.h"
#include "platform/audio/wav_length.h"
#include "platform/files/atomic_file.h"
#include "platform/files/resource_loader.h"
#include "support/headless_world.h"

namespace {

using teatime::audio_manager;
using teatime::AudioType;
using teatime::PlayedSound;

// Each player has its own volume, so a recorded sound tells which player started it.
constexpr float effects_volume = 1.0f;
constexpr float turn_volume = 0.8f;
constexpr float explosion_volume = 0.9f;
constexpr float music_volume = 0.5f;

constexpr const char* lobby = R"({"objects": [{
    "name": "audio",
    "components": [{"type": "audio_source", "volume": 1.0}, {"type": "audio_manager"}],
    "children": [
        {"name": "aud", "components": [{"type": "audio_source", "volume": 0.8}]},
        {"name": "aud2", "components": [{"type": "audio_source", "volume": 0.9}]},
        {"name": "music", "components": [{"type": "audio_source", "volume": 0.5}]}
    ]}]})";

class AudioManagerTest : public ::testing::Test {
  protected:
    explicit AudioManagerTest(bool with_resources = true, bool start_lobby = true)
        : start_lobby_(start_lobby) {
        resources.AddRoot(TEATIME_GENERATED_ASSETS_DIR);
        if (with_resources) {
            world.engine.Provide(&resources);
        }
        teatime::RegisterGameComponents(world.engine);
        for (const char* scene : {"map", "game", "shop"}) {
            world.AddSceneText(scene, R"({"objects": [{"name": "floor"}]})");
        }
    }
    void SetUp() override {
        if (start_lobby_) {
            Start(lobby);
        }
    }

    void Start(const char* lobby_text) {
        world.LoadSceneText("lobby", lobby_text);
        manager = world.engine.FindObjectOfType<audio_manager>();
        ASSERT_NE(manager, nullptr);
        world.RunFrames(1);
        world.backend.ClearPlayedSounds();
    }

    std::vector<PlayedSound> Played() const { return world.backend.PlayedSounds(); }
    std::vector<std::string> Clips() const { return world.backend.PlayedClips(); }
    bool Stopped(uint64_t voice) const {
        for (auto v : world.backend.StoppedVoices()) {
            if (v == voice) {
                return true;
            }
        }
        return false;
    }
    double StartClipSeconds() const {
        auto bytes = teatime::files::ReadAll(std::string(TEATIME_GENERATED_ASSETS_DIR) +
                                             "/sounds/coockie_exp_start.wav");
        auto seconds = bytes ? teatime::WavSeconds(*bytes) : std::nullopt;
        EXPECT_TRUE(seconds.has_value());
        return seconds.value_or(0.0);
    }

    teatime::files::ResourceLoader resources;
    teatime::testing::HeadlessWorld world;
    audio_manager* manager = nullptr;

  private:
    bool start_lobby_;
};

// For lobbies of their own.
class AudioManagerSceneTest : public AudioManagerTest {
  protected:
    AudioManagerSceneTest() : AudioManagerTest(true, false) {}
};

TEST_F(AudioManagerTest, EveryCodePlaysItsClipOnceOnTheEffectsPlayer) {
    struct CodeCase {
        int32_t code;
        const char* clip; // null: silent
    };
    const CodeCase cases[] = {
        {0, "sounds/window_apear_effect"},
        {1, "sounds/window_disapear_effect"},
        {2, "sounds/button_sound"},
        {3, "sounds/coin"},
        {4, "sounds/level_start"},
        {5, "sounds/make_line_booster"},
        {6, "sounds/make_teapot"},
        {7, "sounds/make_cookie"},
        {8, "sounds/line_exp"},
        {9, "sounds/teapot_exp"},
        {10, nullptr}, // the cookie explosion has its own three stages
        {11, "sounds/one_star"},
        {12, "sounds/two_star"},
        {13, "sounds/three_star"},
        {14, "sounds/lose"},
        {15, "sounds/win"},
        {16, "sounds/lose_life"},
        {17, "sounds/remove_coockie"},
        {18, "sounds/remove_glass"},
        {19, "sounds/remove_bloot"},
        {20, "sounds/remove_cartoon"},
        {21, "sounds/remove_wood"},
        {22, "sounds/empty_turn"},
        {23, "sounds/reward"},
        {24, "sounds/fireworks"},
        {25, "sounds/dialog"},
        {26, "sounds/level_end"},
        {27, nullptr},
        {-1, nullptr},
    };
    for (const CodeCase& c : cases) {
        world.backend.ClearPlayedSounds();
        manager->PlaySound(static_cast<AudioType>(c.code));
        const auto played = Played();
        if (c.clip == nullptr) {
            EXPECT_TRUE(played.empty()) << "code " << c.code << " should be silent";
            continue;
        }
        ASSERT_EQ(played.size(), 1u) << "code " << c.code;
        EXPECT_EQ(played[0].clip, c.clip) << "code " << c.code;
        EXPECT_FLOAT_EQ(played[0].volume, effects_volume) << "code " << c.code;
        EXPECT_FALSE(played[0].loop) << "code " << c.code;
    }
}

TEST_F(AudioManagerTest, EveryClipItPlaysByDefaultIsMadeByTheBuild) {
    std::vector<std::string> clips = {
        manager->turn,      manager->coockie_exp_start, manager->coockie_exp_loop, manager->coockie_exp_end,
        manager->map_music, manager->level_music};
    for (int32_t code = 0; code <= 26; ++code) {
        if (const std::string* clip = manager->ClipFor(static_cast<AudioType>(code))) {
            clips.push_back(*clip);
        }
    }
    EXPECT_EQ(clips.size(), 32u);
    for (const std::string& clip : clips) {
        const auto bytes =
            teatime::files::ReadAll(std::filesystem::path(TEATIME_GENERATED_ASSETS_DIR) / (clip + ".wav"));
        ASSERT_TRUE(bytes.has_value()) << clip << ".wav was not generated";
        EXPECT_TRUE(teatime::WavSeconds(*bytes).has_value()) << clip;
    }
}

TEST_F(AudioManagerTest, EffectsOverlapInsteadOfCuttingEachOther) {
    manager->PlaySound(AudioType::coin);
    manager->PlaySound(AudioType::coin);
    manager->PlaySound(AudioType::button);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sounds/coin", "sounds/coin", "sounds/button_sound"}));
    EXPECT_TRUE(world.backend.StoppedVoices().empty());
}

TEST_F(AudioManagerSceneTest, SceneDataNamesOtherClips) {
    Start(R"({"objects": [{"name": "audio", "components": [
        {"type": "audio_manager", "coin": "sounds/coin_bright", "map_music": "sounds/map_music_winter"}]}]})");
    manager->PlaySound(AudioType::coin);
    manager->PlaySound(AudioType::win);
    world.LoadScene("map");
    EXPECT_EQ(Clips(),
              (std::vector<std::string>{"sounds/coin_bright", "sounds/win", "sounds/map_music_winter"}));
}

TEST_F(AudioManagerTest, PlayersAreBoundByChildName) {
    // "aud" is the turn player and "aud2" the explosion player.
    EXPECT_EQ(manager->aud->Object().Name(), "audio");
    EXPECT_EQ(manager->aud2->Object().Name(), "aud");
    EXPECT_EQ(manager->aud3->Object().Name(), "aud2");
    EXPECT_EQ(manager->music->Object().Name(), "music");
}

TEST_F(AudioManagerSceneTest, PlayersTheSceneDoesNotGiveAreMade) {
    Start(R"({"objects": [{"name": "bare", "components": [{"type": "audio_manager"}]}]})");
    ASSERT_TRUE(manager->aud && manager->aud2 && manager->aud3 && manager->music);
    EXPECT_EQ(manager->aud2->Object().Name(), "aud");
    manager->PlaySound(AudioType::coin);
    manager->PlayTurnSound(0);
    manager->StartCoockieSound();
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sounds/coin", "sounds/turn", "sounds/coockie_exp_start"}));
}

TEST_F(AudioManagerTest, TurnSoundRisesWithTheCascadeAndHoldsBeyondIt) {
    struct Step {
        int cascade;
        float pitch;
    };
    const Step steps[] = {
        {0, 1.0f}, {1, 1.1f}, {2, 1.2f}, {5, 1.2f}, {3, 1.3f}, {4, 1.3f}, {-1, 1.3f}, {0, 1.0f}, {99, 1.0f},
    };
    for (const Step& s : steps) {
        world.backend.ClearPlayedSounds();
        manager->PlayTurnSound(s.cascade);
        const auto played = Played();
        ASSERT_EQ(played.size(), 1u) << "cascade " << s.cascade;
        EXPECT_EQ(played[0].clip, "sounds/turn");
        EXPECT_FLOAT_EQ(played[0].pitch, s.pitch) << "cascade " << s.cascade;
        EXPECT_FLOAT_EQ(played[0].volume, turn_volume * 0.7f) << "cascade " << s.cascade;
    }
    // The pitch belongs to the turn player alone: effects keep their own.
    world.backend.ClearPlayedSounds();
    manager->PlaySound(AudioType::coin);
    EXPECT_FLOAT_EQ(Played().at(0).pitch, 1.0f);
}

TEST_F(AudioManagerTest, SoundsSwitchedOffPlayNothingUntilSwitchedOn) {
    manager->OnOffSounds(false);
    manager->PlaySound(AudioType::button);
    manager->PlayTurnSound(1);
    manager->StartCoockieSound();
    manager->StopCoockieSound();
    world.RunSeconds(1.0);
    EXPECT_TRUE(Played().empty());

    manager->OnOffSounds(true);
    manager->PlaySound(AudioType::button);
    manager->PlayTurnSound(1);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sounds/button_sound", "sounds/turn"}));
}

TEST_F(AudioManagerTest, SwitchingSoundsOffSilencesWhatPlaysButNotTheMusic) {
    world.LoadScene("map");
    manager->StartCoockieSound();
    world.RunSeconds(StartClipSeconds() + 0.2);
    const auto started = Played();
    ASSERT_EQ(started.size(), 3u); // the map's music, the explosion's opening and its loop
    manager->OnOffSounds(false);
    EXPECT_TRUE(Stopped(started[2].voice)) << "the explosion loop goes on after sounds were switched off";
    EXPECT_FALSE(Stopped(started[0].voice)) << "the music stopped with the sounds";
}

TEST_F(AudioManagerTest, ShortExplosionPlaysItsOpeningThenItsEnd) {
    manager->StartCoockieSound();
    world.RunSeconds(StartClipSeconds() / 2);
    manager->StopCoockieSound();
    world.RunSeconds(2.0);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sounds/coockie_exp_start", "sounds/coockie_exp_end"}));
    EXPECT_FALSE(manager->can_loop_coocie);
    for (const PlayedSound& s : Played()) {
        EXPECT_FALSE(s.loop) << s.clip;
        EXPECT_FLOAT_EQ(s.volume, explosion_volume) << s.clip;
    }
}

TEST_F(AudioManagerTest, LongExplosionLoopsFromTheEndOfItsOpeningUntilStopped) {
    const int fps = world.engine.TargetFrameRate();
    manager->StartCoockieSound();
    EXPECT_TRUE(manager->can_loop_coocie);
    world.RunSeconds(StartClipSeconds() + 3.0);
    const auto during = Played();
    ASSERT_EQ(during.size(), 2u) << "the loop repeats by itself, it is not started again";
    EXPECT_EQ(during[1].clip, "sounds/coockie_exp_loop");
    EXPECT_TRUE(during[1].loop);
    EXPECT_TRUE(Stopped(during[0].voice));
    const double loop_began = static_cast<double>(during[1].frame - during[0].frame) / fps;
    EXPECT_NEAR(loop_began, StartClipSeconds(), 1.5 / fps);

    manager->StopCoockieSound();
    const auto after = Played();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(Stopped(during[1].voice));
    EXPECT_EQ(after[2].clip, "sounds/coockie_exp_end");
    EXPECT_FALSE(after[2].loop);
}

TEST_F(AudioManagerTest, ASecondExplosionGetsItsWholeOpening) {
    const double opening = StartClipSeconds();
    manager->StartCoockieSound();
    world.RunSeconds(opening * 0.6);
    manager->StartCoockieSound();
    world.RunSeconds(opening * 0.6); // past the first opening's end, not the second's
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sounds/coockie_exp_start", "sounds/coockie_exp_start"}));
    world.RunSeconds(opening * 0.6);
    EXPECT_EQ(Clips().back(), "sounds/coockie_exp_loop");
    EXPECT_EQ(Clips().size(), 3u);
}

TEST_F(AudioManagerTest, ExplosionEndedWhileSoundsWereOffNeverLoopsAfterwards) {
    manager->StartCoockieSound();
    manager->OnOffSounds(false);
    manager->StopCoockieSound();
    manager->OnOffSounds(true);
    world.RunSeconds(StartClipSeconds() + 1.0);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sounds/coockie_exp_start"}));
}

class AudioManagerWithoutFilesTest : public AudioManagerTest {
  protected:
    AudioManagerWithoutFilesTest() : AudioManagerTest(false) {}
};

TEST_F(AudioManagerWithoutFilesTest, LoopFollowsThePlayerWhenTheOpeningsLengthIsUnknown) {
    const int fps = world.engine.TargetFrameRate();
    world.backend.SetClipLength("sounds/coockie_exp_start", 0.3);
    manager->StartCoockieSound();
    world.RunSeconds(1.0);
    const auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].clip, "sounds/coockie_exp_loop");
    EXPECT_NEAR(static_cast<double>(played[1].frame - played[0].frame) / fps, 0.3, 1.5 / fps);
}

TEST_F(AudioManagerTest, MusicFollowsTheMapAndTheLevel) {
    world.LoadScene("map");
    world.LoadScene("shop"); // any other scene leaves the tune alone
    world.LoadScene("game");
    const auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "sounds/map_music");
    EXPECT_EQ(played[1].clip, "sounds/level_music");
    EXPECT_TRUE(played[0].loop && played[1].loop);
    EXPECT_FLOAT_EQ(played[1].volume, music_volume);
    EXPECT_TRUE(Stopped(played[0].voice));
    EXPECT_FALSE(Stopped(played[1].voice));
    EXPECT_EQ(world.engine.FindObjectOfType<audio_manager>(), manager)
        << "the manager did not outlive the scenes";
}

TEST_F(AudioManagerTest, MusicOffSelectsTheTuneAndSwitchingOnStartsIt) {
    manager->OnOffMusic(false);
    world.LoadScene("map");
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(manager->music->clip, "sounds/map_music");

    manager->OnOffMusic(true);
    ASSERT_EQ(Clips(), (std::vector<std::string>{"sounds/map_music"}));
    // Music and sounds are separate switches.
    manager->OnOffSounds(false);
    EXPECT_FALSE(Stopped(Played()[0].voice));
    manager->OnOffMusic(false);
    EXPECT_TRUE(Stopped(Played()[0].voice));
}

TEST_F(AudioManagerTest, LevelEndStopsTheMusicAndACancelledLossBringsItBack) {
    world.LoadScene("game");
    manager->LevelEnd();
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_TRUE(Stopped(Played()[0].voice));
    manager->CancelLose();
    const auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].clip, "sounds/level_music");
    EXPECT_TRUE(played[1].loop);

    // With the music off, a cancelled loss stays quiet.
    manager->OnOffMusic(false);
    world.backend.ClearPlayedSounds();
    manager->CancelLose();
    EXPECT_TRUE(Played().empty());
}

} // namespace
