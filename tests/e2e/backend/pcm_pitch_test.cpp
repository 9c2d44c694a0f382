#include "platform/backend/sdl/pcm_pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace teatime::sdl {
namespace {

TEST(ResamplePcm16, LengthFollowsThePitch) {
    // A stereo ramp of 1000 frames, the right channel the negative of the left.
    std::vector<std::int16_t> clip;
    for (int i = 0; i < 1000; ++i) {
        clip.push_back(static_cast<std::int16_t>(i * 10));
        clip.push_back(static_cast<std::int16_t>(-i * 10));
    }
    struct Case {
        double pitch;
        std::size_t frames;
    };
    for (const Case& c : {Case{1.0, 1000}, Case{1.1, 909}, Case{1.2, 833}, Case{1.3, 769}, Case{0.5, 1999}}) {
        SCOPED_TRACE(c.pitch);
        const auto out = ResamplePcm16(clip, 2, c.pitch);
        ASSERT_EQ(out.size(), c.frames * 2);
        // A ramp stays a ramp, sped up; channels stay apart.
        const std::size_t mid = c.frames / 2;
        EXPECT_NEAR(out[mid * 2], std::lround(static_cast<double>(mid) * c.pitch * 10), 1);
        EXPECT_EQ(out[mid * 2 + 1], -out[mid * 2]);
        // Never reads past the end of the clip.
        EXPECT_LE(out[(c.frames - 1) * 2], 9990);
    }
}

TEST(ResamplePcm16, UnitPitchIsAnExactCopy) {
    std::vector<std::int16_t> clip{32767, -32768, 5, -5, 0, 100};
    EXPECT_EQ(ResamplePcm16(clip, 1, 1.0), clip);
    EXPECT_EQ(ResamplePcm16(clip, 2, 1.0), clip);
}

TEST(ResamplePcm16, ExtremesDoNotOverflow) {
    std::vector<std::int16_t> clip{32767, -32768, 32767, -32768};
    for (std::int16_t v : ResamplePcm16(clip, 1, 0.3)) {
        EXPECT_GE(v, -32768);
        EXPECT_LE(v, 32767);
    }
    const auto slow = ResamplePcm16(clip, 1, 0.5);
    ASSERT_EQ(slow.size(), 7u);
    EXPECT_NEAR(slow[1], 0, 1); // halfway between the two extremes
}

TEST(ResamplePcm16, RefusesNonsense) {
    std::vector<std::int16_t> clip{1, 2, 3, 4};
    EXPECT_TRUE(ResamplePcm16(clip, 0, 1.0).empty());
    EXPECT_TRUE(ResamplePcm16(clip, 1, 0.0).empty());
    EXPECT_TRUE(ResamplePcm16(clip, 1, -1.0).empty());
    EXPECT_TRUE(ResamplePcm16(clip, 1, std::nan("")).empty());
    EXPECT_TRUE(ResamplePcm16({}, 1, 1.0).empty());
    EXPECT_EQ(ResamplePcm16(std::vector<std::int16_t>{7}, 1, 1.3), std::vector<std::int16_t>{7});
}

} // namespace
} // namespace teatime::sdl
