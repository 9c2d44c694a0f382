// Audio sources over the headless backend, which records what played.

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

constexpr const char* kScene = R"({"objects": [
  {"name": "audio_manager", "components": [
    {"type": "audio_source", "clip": "sounds/music", "loop": true, "volume": 0.5, "play_on_awake": true},
    {"type": "audio_source", "pitch": 1.5}]}
]})";

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        w.LoadSceneText("map", kScene);
        auto sources = w.engine.Find("audio_manager")->GetComponents<AudioSource>();
        music = sources[0];
        effects = sources[1];
    }
    HeadlessWorld w;
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
};

TEST_F(AudioTest, PlayOnAwakeLoopsUntilStoppedAndFollowsVolumeChanges) {
    EXPECT_TRUE(w.backend.PlayedSounds().empty()); // it starts with the first frame
    w.RunFrames(1);
    ASSERT_EQ(w.backend.PlayedSounds().size(), 1u);
    const PlayedSound& s = w.backend.PlayedSounds()[0];
    EXPECT_EQ(s.clip, "sounds/music");
    EXPECT_TRUE(s.loop);
    EXPECT_FLOAT_EQ(s.volume, 0.5f);
    EXPECT_EQ(s.frame, 1u);
    w.RunFrames(100);
    EXPECT_TRUE(music->IsPlaying());

    music->mute = true;
    w.RunFrames(1);
    EXPECT_EQ(w.backend.VoiceVolume(s.voice), 0.0f);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(w.backend.StoppedVoices(), (std::vector<VoiceId>{s.voice}));
}

TEST_F(AudioTest, OneShotsOverlapAndScaleTheVolume) {
    w.RunFrames(1);
    w.backend.ClearPlayedSounds();
    effects->volume = 0.8f;
    effects->PlayOneShot("sounds/turn", 0.5f);
    effects->PlayOneShot("sounds/turn");
    ASSERT_EQ(w.backend.PlayedClips(), (std::vector<std::string>{"sounds/turn", "sounds/turn"}));
    EXPECT_FLOAT_EQ(w.backend.PlayedSounds()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(w.backend.PlayedSounds()[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(w.backend.PlayedSounds()[0].pitch, 1.5f);
    EXPECT_FALSE(w.backend.PlayedSounds()[0].loop);
}

TEST_F(AudioTest, ADisabledSourceOrOneOnAnInactiveObjectPlaysNothing) {
    w.RunFrames(1);
    w.backend.ClearPlayedSounds();
    effects->SetEnabled(false);
    effects->PlayOneShot("sounds/turn");
    effects->clip = "sounds/win";
    effects->Play();
    EXPECT_TRUE(w.backend.PlayedSounds().empty());
    // Switching a playing source off stops it.
    w.engine.Find("audio_manager")->SetActive(false);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioTest, AClipPlaysForItsLengthWhenKnownElseForOneFrame) {
    w.backend.SetClipLength("sounds/win", 0.5);
    w.RunFrames(1);
    effects->clip = "sounds/win";
    effects->pitch = 1.0f;
    effects->Play();
    w.RunFrames(14);
    EXPECT_TRUE(effects->IsPlaying());
    w.RunFrames(1);
    EXPECT_FALSE(effects->IsPlaying());

    effects->clip = "sounds/unknown_length";
    effects->Play();
    EXPECT_TRUE(effects->IsPlaying());
    w.RunFrames(1);
    EXPECT_FALSE(effects->IsPlaying());
}

} // namespace
} // namespace teatime
