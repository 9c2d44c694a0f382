// The generated sounds as the player hears them: every clip the audio manager asks for is
// there, in the format the mixer loads, below clipping, free of clicks at its edges, and the
// loops join their start without a seam.

#include "audio/wav_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using teatime::test::ReadWav;
using teatime::test::WavFile;

const std::filesystem::path sounds_dir = std::filesystem::path(TEATIME_GENERATED_ASSETS_DIR) / "sounds";

struct ClipSpec {
    const char* name;
    int channels;
    double min_seconds;
    double max_seconds;
    bool loops;
};

// One row per clip field of the audio manager, with the length a player expects of it:
// interface and board sounds short, jingles a little longer, music 20 to 40 seconds.
const ClipSpec clips[] = {
    {"window_apear_effect", 1, 0.2, 1.0, false},
    {"window_disapear_effect", 1, 0.2, 1.0, false},
    {"button_sound", 1, 0.05, 0.4, false},
    {"coin", 1, 0.2, 1.0, false},
    {"level_start", 1, 0.5, 2.0, false},
    {"turn", 1, 0.1, 0.5, false},
    {"make_line_booster", 1, 0.2, 1.0, false},
    {"make_teapot", 1, 0.2, 1.0, false},
    {"make_cookie", 1, 0.2, 1.0, false},
    {"line_exp", 1, 0.2, 1.0, false},
    {"teapot_exp", 1, 0.2, 1.2, false},
    {"coockie_exp_start", 1, 0.2, 1.0, false},
    {"coockie_exp_loop", 1, 0.8, 3.0, true},
    {"coockie_exp_end", 1, 0.3, 1.5, false},
    {"one_star", 1, 0.3, 1.2, false},
    {"two_star", 1, 0.3, 1.2, false},
    {"three_star", 1, 0.3, 1.2, false},
    {"lose", 1, 0.8, 2.5, false},
    {"win", 1, 1.0, 3.0, false},
    {"lose_life", 1, 0.4, 1.5, false},
    {"remove_coockie", 1, 0.1, 0.6, false},
    {"remove_glass", 1, 0.1, 0.6, false},
    {"remove_bloot", 1, 0.1, 0.6, false},
    {"remove_cartoon", 1, 0.1, 0.6, false},
    {"remove_wood", 1, 0.1, 0.6, false},
    {"empty_turn", 1, 0.1, 0.6, false},
    {"reward", 1, 0.4, 1.5, false},
    {"fireworks", 1, 0.5, 2.0, false},
    {"dialog", 1, 0.1, 0.5, false},
    {"level_end", 1, 0.5, 2.0, false},
    {"map_music", 2, 20.0, 40.0, true},
    {"level_music", 2, 20.0, 40.0, true},
};

WavFile Load(const std::string& name) {
    auto wav = ReadWav(sounds_dir / (name + ".wav"));
    if (!wav) {
        ADD_FAILURE() << name << ".wav is missing or is not a valid WAV file in " << sounds_dir;
        return {};
    }
    return *wav;
}

class GeneratedClip : public ::testing::TestWithParam<ClipSpec> {};

TEST_P(GeneratedClip, IsAPlayableCleanClipOfTheRightShape) {
    const ClipSpec& spec = GetParam();
    const WavFile wav = Load(spec.name);
    ASSERT_FALSE(wav.samples.empty());

    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.sample_rate, 44100);
    EXPECT_EQ(wav.channels, spec.channels);
    EXPECT_GE(wav.Seconds(), spec.min_seconds);
    EXPECT_LE(wav.Seconds(), spec.max_seconds);

    EXPECT_LT(teatime::test::PeakDbfs(wav), -1.0) << "too close to clipping";
    for (int c = 0; c < wav.channels; ++c) {
        const auto x = wav.Channel(c);
        EXPECT_GT(teatime::test::ToDb(teatime::test::Rms(x)), -40.0)
            << "channel " << c << " is nearly silent";
        EXPECT_LT(std::abs(teatime::test::Mean(x)), 0.005) << "channel " << c << " carries a DC offset";
        if (!spec.loops) {
            // A one-shot must start and stop at silence, or the mixer clicks at each end.
            EXPECT_LT(std::abs(x.front()), 0.002) << "starts with a jump";
            EXPECT_LT(std::abs(x.back()), 0.002) << "ends with a cut";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllClips, GeneratedClip, ::testing::ValuesIn(clips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundLoops, SeamCheckTellsAJoinFromACut) {
    // A sine that closes its cycles at the end of the buffer loops cleanly; one stopped
    // part-way through a cycle jumps at the seam.
    auto tone = [](double cycles, size_t n) {
        std::vector<double> x(n);
        for (size_t i = 0; i < n; ++i) {
            x[i] = 0.5 * std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) / n);
        }
        return x;
    };
    EXPECT_LT(teatime::test::SeamSurprise(tone(100, 44100), 441), 1.0);
    EXPECT_GT(teatime::test::SeamSurprise(tone(100.4, 44100), 441), 10.0);
}

TEST(SoundLoops, EndJoinsStartWithoutAClick) {
    for (const ClipSpec& spec : clips) {
        if (!spec.loops) {
            continue;
        }
        const WavFile wav = Load(spec.name);
        for (int c = 0; c < wav.channels; ++c) {
            const auto x = wav.Channel(c);
            ASSERT_GT(x.size(), 4410u);
            // Within 10 ms either side of the seam the waveform bends across it no more
            // sharply than it does anywhere else there.
            EXPECT_LT(teatime::test::SeamSurprise(x, 441), 4.0) << spec.name << " channel " << c;
            // And it does not drop out at the join, as a fade at the end or a missing room at
            // the start would make it: the last and the first 50 ms are no quieter than the
            // quiet moments elsewhere in the loop.
            constexpr size_t window = 2205;
            std::vector<double> levels;
            for (size_t from = 0; from + window <= x.size(); from += window) {
                levels.push_back(teatime::test::Rms(x, from, from + window));
            }
            std::sort(levels.begin(), levels.end());
            const double quiet = teatime::test::ToDb(levels[levels.size() / 10]) - 3.0;
            EXPECT_GT(teatime::test::ToDb(teatime::test::Rms(x, x.size() - window)), quiet)
                << spec.name << " channel " << c << " fades before the join";
            EXPECT_GT(teatime::test::ToDb(teatime::test::Rms(x, 0, window)), quiet)
                << spec.name << " channel " << c;
        }
    }
}

TEST(SoundLoops, MusicIsStereoWithWidth) {
    for (const char* name : {"map_music", "level_music"}) {
        const WavFile wav = Load(name);
        const auto left = wav.Channel(0), right = wav.Channel(1);
        ASSERT_EQ(left.size(), right.size());
        std::vector<double> side(left.size());
        for (size_t i = 0; i < left.size(); ++i) {
            side[i] = 0.5 * (left[i] - right[i]);
        }
        EXPECT_GT(teatime::test::Rms(side), 0.05 * teatime::test::Rms(left))
            << name << " is mono in two channels";
    }
}

TEST(SoundCharacter, StarsRiseInPitch) {
    double previous = 0;
    for (const char* name : {"one_star", "two_star", "three_star"}) {
        const WavFile wav = Load(name);
        const double hz = teatime::test::DominantHz(wav.Channel(0), 0, 16384, wav.sample_rate);
        EXPECT_GT(hz, previous * 1.05) << name << " does not ring above the star before it";
        previous = hz;
    }
}

TEST(SoundCharacter, LosingSoundsAreGentle) {
    const WavFile win = Load("win");
    const auto win_brightness = teatime::test::Measure(win.Channel(0), win.sample_rate, 5000);
    for (const char* name : {"lose", "lose_life"}) {
        const WavFile wav = Load(name);
        const auto b = teatime::test::Measure(wav.Channel(0), wav.sample_rate, 5000);
        EXPECT_LT(b.centroid_hz, 1500) << name << " is bright";
        EXPECT_LT(b.centroid_hz, win_brightness.centroid_hz) << name << " is brighter than the win";
        EXPECT_LT(b.share_above, 0.01) << name << " has a hiss or an edge";
        EXPECT_LE(teatime::test::PeakDbfs(wav), teatime::test::PeakDbfs(win))
            << name << " is louder than the win";
    }
}

TEST(SoundCharacter, EveryClipSoundsDifferent) {
    // Compare the opening second of each pair: no clip may be a copy, a scaled copy or a
    // near copy of another.
    std::map<std::string, std::vector<double>> openings;
    for (const ClipSpec& spec : clips) {
        auto x = Load(spec.name).Channel(0);
        x.resize(std::min<size_t>(x.size(), 44100));
        openings[spec.name] = std::move(x);
    }
    for (auto a = openings.begin(); a != openings.end(); ++a) {
        for (auto b = std::next(a); b != openings.end(); ++b) {
            const size_t n = std::min(a->second.size(), b->second.size());
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < n; ++i) {
                ab += a->second[i] * b->second[i];
                aa += a->second[i] * a->second[i];
                bb += b->second[i] * b->second[i];
            }
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb + 1e-12), 0.9) << a->first << " and " << b->first;
        }
    }
}

class SoundGenerator : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/teatime-synth-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    int Run(const std::string& args) {
        const std::string command = std::string("'") + TEATIME_SYNTH_EXE + "' " + args + " 2>/dev/null";
        return std::system(command.c_str());
    }
    std::filesystem::path dir_;
};

TEST_F(SoundGenerator, SameBytesOnEveryRun) {
    ASSERT_EQ(Run("'" + (dir_ / "a").string() + "'"), 0);
    ASSERT_EQ(Run("'" + (dir_ / "b").string() + "'"), 0);
    for (const ClipSpec& spec : clips) {
        const std::string file = std::string(spec.name) + ".wav";
        const auto a = ReadWav(dir_ / "a" / file), b = ReadWav(dir_ / "b" / file);
        const auto built = ReadWav(sounds_dir / file);
        ASSERT_TRUE(a && b && built) << file;
        EXPECT_TRUE(a->bytes == b->bytes) << file << " differs between two runs";
        EXPECT_TRUE(a->bytes == built->bytes) << file << " differs from the build's copy";
    }
}

TEST_F(SoundGenerator, RefusesAnUnknownClipAndWritesOnlyTheNamedOnes) {
    EXPECT_NE(Run("'" + dir_.string() + "' no_such_clip"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no_such_clip.wav"));

    ASSERT_EQ(Run("'" + dir_.string() + "' coin turn"), 0);
    EXPECT_TRUE(ReadWav(dir_ / "coin.wav").has_value());
    EXPECT_TRUE(ReadWav(dir_ / "turn.wav").has_value());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "win.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "manifest.txt"))
        << "the manifest describes the full set only";
}

} // namespace
