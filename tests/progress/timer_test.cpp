#include <gtest/gtest.h>

#include <limits>

#include "progress/timer.h"

namespace teatime {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

TEST(TimerArithmetic, CreditedTimeSinceThePreviousStart) {
    struct Case {
        const char* what;
        int64_t now;
        int32_t stored;
        int64_t credited;
    };
    const Case cases[] = {
        {"ten minutes later", 1'600'000, 1'000'000, 600'000},
        {"same moment", 5'000, 5'000, 0},
        {"rebooted: uptime below the stored value", 10'000, 2'000'000, 0},
        // Past 2^32 ms the stored value has wrapped; the low 32 bits still give the difference.
        {"uptime past 32 bits", (int64_t{1} << 32) + 500, StoredUptime((int64_t{1} << 32) - 1'000), 1'500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreditedMilliseconds(c.now, c.stored), c.credited) << c.what;
    }
}

TEST(TimerArithmetic, StoredMillisecondsTruncateAndSaturate) {
    EXPECT_EQ(StoredMilliseconds(TimeSpan(15'999)), 1);
    EXPECT_EQ(StoredMilliseconds(TimeSpan(-15'999)), -1);
    EXPECT_EQ(StoredMilliseconds(minutes(30)), 1'800'000);
    EXPECT_EQ(StoredMilliseconds(minutes(60 * 24 * 365)), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(StoredMilliseconds(-minutes(60 * 24 * 365)), std::numeric_limits<int32_t>::min());
}

TEST(TimerArithmetic, LivesEarnedWhileAway) {
    struct Case {
        const char* what;
        TimeSpan elapsed;
        int32_t lives;
        TimeSpan remainder;
    };
    const TimeSpan period = minutes(30);
    const Case cases[] = {
        {"shorter than a period", minutes(15), 0, minutes(15)},
        {"exactly one period earns nothing at once", minutes(30), 0, minutes(30)},
        {"65 minutes", minutes(65), 2, minutes(5)},
        {"exactly two periods", minutes(60), 1, minutes(30)},
        {"just over two periods", minutes(60) + milliseconds(1), 2, milliseconds(1)},
        {"nothing", TimeSpan(0), 0, TimeSpan(0)},
    };
    for (const auto& c : cases) {
        const auto credit = CreditLives(c.elapsed, period);
        EXPECT_EQ(credit.lives, c.lives) << c.what;
        EXPECT_EQ(credit.remainder, c.remainder) << c.what;
    }
}

TEST(TimerArithmetic, APeriodOfZeroEarnsNothingInsteadOfLoopingForever) {
    const auto credit = CreditLives(minutes(10), TimeSpan(0));
    EXPECT_EQ(credit.lives, 0);
    EXPECT_EQ(credit.remainder, minutes(10));
}

} // namespace
} // namespace teatime
