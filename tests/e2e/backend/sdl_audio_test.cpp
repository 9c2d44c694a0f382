#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace teatime::sdl {
namespace {

// A mono 16-bit WAV file of `seconds` of a 440 Hz tone at 22050 Hz: the mixer must convert it.
std::vector<std::byte> ToneWav(double seconds) {
    const std::uint32_t rate = 22050;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::byte> wav(44 + frames * 2);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, 36 + frames * 2);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(44 + i * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.125))));
    }
    return wav;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(0), 0); }
    void TearDown() override { SDL_Quit(); }

    SdlAudio::Source Clips() {
        return [this](const std::string& clip) -> std::optional<std::vector<std::byte>> {
            ++loads_;
            if (clip == "sounds/long") {
                return ToneWav(2.0);
            }
            if (clip == "sounds/broken") {
                return std::vector<std::byte>(100, std::byte{7});
            }
            return std::nullopt;
        };
    }
    SdlAudio::Log Log() {
        return [this](const std::string& line) { log_.push_back(line); };
    }
    int loads_ = 0;
    std::vector<std::string> log_;
};

TEST_F(SdlAudioTest, PlaysOverlappingPitchedSoundsAndStopsOnlyItsOwnVoice) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SdlAudio audio(Clips(), Log());
    ASSERT_TRUE(audio.available());
    ASSERT_TRUE(audio.LengthOf("sounds/long").has_value());
    EXPECT_NEAR(*audio.LengthOf("sounds/long"), 2.0, 0.01);

    // The turn sound climbs 1.0, 1.1, 1.2, 1.3 within a cascade: all four sound at once.
    std::vector<std::uint64_t> voices;
    for (float pitch : {1.0f, 1.1f, 1.2f, 1.3f}) {
        voices.push_back(audio.Play("sounds/long", 0.8f, pitch, false));
        EXPECT_NE(voices.back(), 0u);
    }
    for (std::uint64_t v : voices) {
        EXPECT_TRUE(audio.IsPlaying(v));
    }
    EXPECT_EQ(loads_, 1);

    audio.Stop(voices[1]);
    EXPECT_FALSE(audio.IsPlaying(voices[1]));
    EXPECT_TRUE(audio.IsPlaying(voices[0]));
    EXPECT_TRUE(audio.IsPlaying(voices[2]));

    // Far more effects than channels: the extra ones are refused, not crashing, and a stale voice
    // id of a finished sound does not stop the sound now on its channel.
    int started = 0;
    for (int i = 0; i < SdlAudio::kChannels * 2; ++i) {
        started += audio.Play("sounds/long", 1.0f, 1.0f, false) != 0 ? 1 : 0;
    }
    EXPECT_EQ(started, SdlAudio::kChannels - 3);
    audio.Stop(voices[1]);
    for (std::uint64_t v : {voices[0], voices[2], voices[3]}) {
        EXPECT_TRUE(audio.IsPlaying(v));
    }
    audio.StopAll();
    EXPECT_FALSE(audio.IsPlaying(voices[0]));
}

TEST_F(SdlAudioTest, MissingAndBrokenClipsAreLoggedOnceAndStaySilent) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SdlAudio audio(Clips(), Log());
    ASSERT_TRUE(audio.available());
    EXPECT_EQ(audio.Play("sounds/none", 1, 1, false), 0u);
    EXPECT_EQ(audio.Play("sounds/none", 1, 1.2f, false), 0u);
    EXPECT_EQ(audio.Play("sounds/broken", 1, 1, false), 0u);
    EXPECT_FALSE(audio.LengthOf("sounds/broken").has_value());
    EXPECT_EQ(loads_, 2);
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_FALSE(audio.IsPlaying(0));
}

TEST_F(SdlAudioTest, WithoutASoundDeviceTheGameGoesOnSilently) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    SdlAudio audio(Clips(), Log());
    EXPECT_FALSE(audio.available());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("no sound"), std::string::npos);
    const std::uint64_t voice = audio.Play("sounds/long", 1, 1, true);
    EXPECT_EQ(voice, 0u);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.Stop(voice);
    audio.StopAll();
    EXPECT_FALSE(audio.LengthOf("sounds/long").has_value());
}

} // namespace
} // namespace teatime::sdl
