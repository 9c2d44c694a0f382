#include "platform/audio/wav_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"

namespace {

using teatime::WavSeconds;

struct WavShape {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint32_t data_bytes = 44100 * 2;
    std::string chunk_before_data; // a whole extra chunk, tag and size included
    bool data_before_format = false;
    int64_t declared_data_change = 0; // the data chunk claims this many bytes more than it holds
};

void Put(std::vector<std::byte>& out, uint32_t v, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::byte>(v >> (8 * i)));
    }
}
void PutText(std::vector<std::byte>& out, std::string_view text) {
    for (char c : text) {
        out.push_back(static_cast<std::byte>(c));
    }
}

std::vector<std::byte> MakeWav(const WavShape& s) {
    std::vector<std::byte> fmt, data, body;
    PutText(fmt, "fmt ");
    Put(fmt, 16, 4);
    Put(fmt, s.format, 2);
    Put(fmt, s.channels, 2);
    Put(fmt, s.rate, 4);
    Put(fmt, s.rate * s.channels * s.bits / 8, 4);
    Put(fmt, static_cast<uint32_t>(s.channels * s.bits / 8), 2);
    Put(fmt, s.bits, 2);
    PutText(data, "data");
    Put(data, static_cast<uint32_t>(static_cast<int64_t>(s.data_bytes) + s.declared_data_change), 4);
    data.resize(data.size() + s.data_bytes, std::byte{0});
    std::vector<std::byte> extra;
    PutText(extra, s.chunk_before_data);
    if (s.data_before_format) {
        body = data;
        body.insert(body.end(), fmt.begin(), fmt.end());
    } else {
        body = fmt;
        body.insert(body.end(), extra.begin(), extra.end());
        body.insert(body.end(), data.begin(), data.end());
    }
    std::vector<std::byte> out;
    PutText(out, "RIFF");
    Put(out, static_cast<uint32_t>(4 + body.size()), 4);
    PutText(out, "WAVE");
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

template <class Change> WavShape Shape(Change change) {
    WavShape shape;
    change(shape);
    return shape;
}

struct LengthCase {
    const char* what;
    WavShape shape;
    std::optional<double> seconds;
};

TEST(WavLength, ReadsTheLengthOrRefusesTheFile) {
    // An odd-sized chunk is padded to an even size: "LIST" of 3 bytes takes 4.
    const std::string list_chunk = std::string("LIST") + std::string("\x03\x00\x00\x00", 4) + "abc" + '\0';
    const LengthCase cases[] = {
        {"one second of mono", WavShape{}, 1.0},
        {"stereo halves the frames", Shape([](WavShape& s) { s.channels = 2; }), 0.5},
        {"another rate", Shape([](WavShape& s) { s.rate = 22050; }), 2.0},
        {"a padded chunk before the data", Shape([&](WavShape& s) { s.chunk_before_data = list_chunk; }),
         1.0},
        {"no sound at all", Shape([](WavShape& s) { s.data_bytes = 0; }), 0.0},
        {"not PCM", Shape([](WavShape& s) { s.format = 3; }), std::nullopt},
        {"no rate", Shape([](WavShape& s) { s.rate = 0; }), std::nullopt},
        {"no frame size", Shape([](WavShape& s) { s.channels = 0; }), std::nullopt},
        {"data before its format", Shape([](WavShape& s) { s.data_before_format = true; }), std::nullopt},
        {"data claims more than the file holds", Shape([](WavShape& s) { s.declared_data_change = 2; }),
         std::nullopt},
    };
    for (const LengthCase& c : cases) {
        const auto seconds = WavSeconds(MakeWav(c.shape));
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.what;
        if (seconds) {
            EXPECT_DOUBLE_EQ(*seconds, *c.seconds) << c.what;
        }
    }
}

TEST(WavLength, RefusesWhatIsNoWaveFile) {
    EXPECT_FALSE(WavSeconds({}).has_value());
    auto wav = MakeWav({});
    EXPECT_FALSE(WavSeconds(std::span(wav).first(30)).has_value()) << "cut inside the format chunk";
    wav[8] = std::byte{'X'};
    EXPECT_FALSE(WavSeconds(wav).has_value()) << "RIFF but not WAVE";
}

TEST(WavLength, ReadsTheGeneratedClips) {
    const auto bytes = teatime::files::ReadAll(std::filesystem::path(TEATIME_GENERATED_ASSETS_DIR) /
                                               "sounds/coockie_exp_start.wav");
    ASSERT_TRUE(bytes.has_value());
    const auto seconds = WavSeconds(*bytes);
    ASSERT_TRUE(seconds.has_value());
    // 16-bit mono after a 44-byte header.
    EXPECT_DOUBLE_EQ(*seconds, static_cast<double>((bytes->size() - 44) / 2) / 44100.0);
}

} // namespace
