// Audio sources over the headless backend, which records what played.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/audio/audio_source.h"
#include "platform/audio/wav_length.h"
#include "platform/files/atomic_file.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

// One object carries both sources, in the order the fixture picks them out. The first has all it
// needs to start by itself; the second has no clip and only a pitch of 1.5, so it stays silent
// until a test plays something through it.
constexpr const char* kScene = R"({"objects": [
  {"name": "audio_manager", "components": [
    {"type": "audio_source", "clip": "sounds/music", "loop": true, "volume": 0.5, "play_on_awake": true},
    {"type": "audio_source", "pitch": 1.5}]}
]})";

class AudioTest : public ::testing::Test {
  protected:
    AudioTest() {
        w.LoadSceneText("map", kScene);
        // The sources are told apart by position alone, so a source put ahead of these two in
        // kScene would swap the roles in the tests below.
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
    // A reference into the backend's own record: ClearPlayedSounds must not be called while s is
    // still in use.
    const PlayedSound& s = w.backend.PlayedSounds()[0];
    EXPECT_EQ(s.clip, "sounds/music");
    EXPECT_TRUE(s.loop);
    EXPECT_FLOAT_EQ(s.volume, 0.5f);
    EXPECT_EQ(s.frame, 1u);
    // A clip of unknown length that doesn't loop ends after one frame, so still playing after 100
    // more shows that the loop flag is what keeps it going.
    w.RunFrames(100);
    EXPECT_TRUE(music->IsPlaying());

    music->mute = true;
    // The mute reaches the voice with the next frame. It only turns the voice down to 0: the list
    // of stopped voices checked below holds a single entry, the one from Stop.
    w.RunFrames(1);
    EXPECT_EQ(w.backend.VoiceVolume(s.voice), 0.0f);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(w.backend.StoppedVoices(), (std::vector<VoiceId>{s.voice}));
}

TEST_F(AudioTest, OneShotsOverlapAndScaleTheVolume) {
    // Lets the music start and then forgets it, so that the indices below count only the sounds of
    // this test.
    w.RunFrames(1);
    w.backend.ClearPlayedSounds();
    effects->volume = 0.8f;
    effects->PlayOneShot("sounds/turn", 0.5f);
    effects->PlayOneShot("sounds/turn");
    ASSERT_EQ(w.backend.PlayedClips(), (std::vector<std::string>{"sounds/turn", "sounds/turn"}));
    // The source's volume times the scale of the call: 0.8 * 0.5 = 0.4. The second call gives no
    // scale and keeps the full 0.8.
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
    // With a clip set, the silence of Play comes from the source being disabled and not from
    // having nothing to play.
    effects->clip = "sounds/win";
    effects->Play();
    EXPECT_TRUE(w.backend.PlayedSounds().empty());
    // Switching a playing source off stops it.
    w.engine.Find("audio_manager")->SetActive(false);
    // No frame has run since SetActive, so the stop happens within that call.
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioTest, AClipPlaysForItsLengthWhenKnownElseForOneFrame) {
    w.backend.SetClipLength("sounds/win", 0.5);
    w.RunFrames(1);
    effects->clip = "sounds/win";
    // Replaces the scene's pitch of 1.5. At 30 frames a second, 0.5 s is then 15 frames: still
    // playing after 14, over after one more.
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

TEST_F(AudioTest, HeldSoundsKeepWhatIsLeftOfThemAndOnesStartedMeanwhileBeginWhenLetGo) {
    // In frames these are 30 for "sounds/win" and 15 for "sounds/coin".
    w.backend.SetClipLength("sounds/win", 1.0);
    w.backend.SetClipLength("sounds/coin", 0.5);
    w.RunFrames(1);
    effects->clip = "sounds/win";
    effects->pitch = 1.0f;
    effects->Play();
    w.RunFrames(15); // half of it played
    w.backend.HoldSounds(true);
    effects->PlayOneShot("sounds/coin");
    const VoiceId coin = w.backend.PlayedSounds().back().voice;
    // Ninety frames would outlast both sounds if their time ran on during the hold.
    w.RunFrames(90);
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_TRUE(w.backend.IsSoundPlaying(coin));
    w.backend.HoldSounds(false);
    // Both have 15 frames left: 30 - 15 for the first, the whole length for the coin, which was
    // started during the hold. So both outlive these 14 and end with the next one.
    w.RunFrames(14);
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_TRUE(w.backend.IsSoundPlaying(coin));
    w.RunFrames(1);
    EXPECT_FALSE(effects->IsPlaying());
    EXPECT_FALSE(w.backend.IsSoundPlaying(coin));
}

// A canonical PCM file: "fmt " then "data", with `extra` bytes of another chunk between them.
std::vector<std::byte> Wav(uint32_t byte_rate, uint32_t data_size, uint32_t extra = 0) {
    std::vector<std::byte> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<std::byte>(t[i]));
        }
    };
    // Writes the low byte first, as WAV files need, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
        }
    };
    tag("RIFF");
    // The overall size stays 0, and the lengths below are still expected, so the reader must not
    // depend on this field.
    u32(0);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u32(0x00010001); // PCM, one channel
    // The sample rate: each sample takes 2 bytes, so 88200 bytes a second are 44100 samples.
    u32(byte_rate / 2);
    u32(byte_rate);
    u32(0x00100002); // block of 2, 16 bits
    if (extra > 0) {
        tag("LIST");
        u32(extra);
        // Chunks start at even offsets. With extra = 3 the header says 3 but 4 bytes follow, and a
        // reader that skips only 3 misses the "data" tag.
        b.resize(b.size() + extra + (extra & 1u));
    }
    tag("data");
    u32(data_size);
    b.resize(b.size() + data_size);
    return b;
}

TEST(WavSeconds, ReadsTheLengthOrNothingFromDamagedFiles) {
    // Data bytes over bytes per second: 44100 / 88200.
    EXPECT_DOUBLE_EQ(*WavSeconds(Wav(88200, 44100)), 0.5);
    EXPECT_DOUBLE_EQ(*WavSeconds(Wav(88200, 88200, 3)), 1.0); // an odd chunk between is padded
    std::vector<std::byte> cut = Wav(88200, 44100);
    // One byte short of the 44100 the data chunk declares.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(WavSeconds(cut));
    // A rate of zero would have to be divided by, so there is no length to give.
    std::vector<std::byte> no_rate = Wav(0, 10);
    EXPECT_FALSE(WavSeconds(no_rate));
    std::vector<std::byte> not_wave = Wav(88200, 10);
    // Offset 8 is the W of "WAVE", after the 4-byte tag and the 4-byte size.
    not_wave[8] = std::byte{'X'};
    EXPECT_FALSE(WavSeconds(not_wave));
    EXPECT_FALSE(WavSeconds({}));
    // A chunk size that runs past the end is refused, not followed.
    std::vector<std::byte> huge = Wav(88200, 10);
    huge[19] = std::byte{0xFF}; // the high byte of the "fmt " chunk's size
    EXPECT_FALSE(WavSeconds(huge));
}

TEST(HeadlessAudio, ReadsClipLengthsFromTheClipFolder) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("teatime_clips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "sounds");
    const std::vector<std::byte> wav = Wav(88200, 88200 / 10); // 0.1 s: three frames
    ASSERT_TRUE(files::AtomicReplace(folder / "sounds" / "turn.wav", wav, false));
    HeadlessWorld w;
    w.backend.SetClipFolder(folder);
    w.RunFrames(1);
    const VoiceId turn = w.backend.PlaySound({"sounds/turn"});
    // There is no such file in the folder, so this one gets the single frame of a clip of unknown
    // length.
    const VoiceId missing = w.backend.PlaySound({"sounds/missing"});
    EXPECT_TRUE(w.backend.IsSoundPlaying(turn));
    EXPECT_TRUE(w.backend.IsSoundPlaying(missing));
    w.RunFrames(2);
    EXPECT_TRUE(w.backend.IsSoundPlaying(turn));
    EXPECT_FALSE(w.backend.IsSoundPlaying(missing));
    w.RunFrames(1);
    EXPECT_FALSE(w.backend.IsSoundPlaying(turn));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace teatime
