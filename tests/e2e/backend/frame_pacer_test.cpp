#include "platform/backend/sdl/frame_pacer.h"

#include <gtest/gtest.h>

namespace teatime::sdl {
namespace {

TEST(FramePacer, SleepsToAFixedGridWithoutDrift) {
    FramePacer pacer(30.0);
    const double period = 1.0 / 30.0;
    double now = 0.0;
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(now), 0.0); // the first frame starts at once
    // Frames that take 10 ms of work each: the rest of the period is slept.
    for (int frame = 1; frame <= 90; ++frame) {
        now += 0.010;
        const double sleep = pacer.SleepBeforeFrame(now);
        EXPECT_NEAR(sleep, frame * period - now, 1e-9);
        // The sleep overshoots by a millisecond, as SDL_Delay does; the next sleep makes up for it.
        now += sleep + 0.001;
    }
    EXPECT_NEAR(now, 3.0 + 0.001, 1e-6); // 90 frames are still 3 seconds, not 3.09
}

TEST(FramePacer, FallsBehindGracefully) {
    FramePacer pacer(30.0);
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(0.0), 0.0);
    EXPECT_NEAR(pacer.SleepBeforeFrame(0.0), 1.0 / 30.0, 1e-9);
    // A frame that overran slightly: no sleep, and the grid keeps its place.
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(0.080), 0.0);
    EXPECT_NEAR(pacer.SleepBeforeFrame(0.090), 3.0 / 30.0 - 0.090, 1e-9);
    // A half-second stall: the missed frames are not rushed through one after another.
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(0.600), 0.0);
    EXPECT_NEAR(pacer.SleepBeforeFrame(0.610), 1.0 / 30.0 - 0.010, 1e-9);
}

TEST(FramePacer, UnlimitedRateNeverSleepsAndRestartForgetsTheGrid) {
    FramePacer pacer(0.0);
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(1.0), 0.0);
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(1.001), 0.0);
    pacer.SetRate(60.0);
    pacer.Restart();
    EXPECT_DOUBLE_EQ(pacer.SleepBeforeFrame(5.0), 0.0);
    EXPECT_NEAR(pacer.SleepBeforeFrame(5.0), 1.0 / 60.0, 1e-9);
}

} // namespace
} // namespace teatime::sdl
