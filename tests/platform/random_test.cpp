#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <set>

namespace {

using teatime::Random;

TEST(RandomTest, MatchesThePcg32ReferenceOutput) {
    // The published output of the PCG reference generator for seed 42 on stream 54: the same
    // numbers on every compiler and platform.
    Random random(42u, 54u);
    const std::array<std::uint32_t, 6> expected = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                                   0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t value : expected) {
        EXPECT_EQ(random.NextU32(), value);
    }
}

TEST(RandomTest, ASeedReplaysItsSequenceAndSeedsDiffer) {
    Random a(2026);
    Random b(2026);
    Random other(2027);
    std::vector<int> first;
    int same_as_other = 0;
    for (int i = 0; i < 200; ++i) {
        int draw = a.Range(0, 1000);
        first.push_back(draw);
        EXPECT_EQ(draw, b.Range(0, 1000));
        same_as_other += draw == other.Range(0, 1000);
    }
    EXPECT_LT(same_as_other, 10);
    a.Seed(2026);
    for (int expected : first) {
        EXPECT_EQ(a.Range(0, 1000), expected);
    }
    EXPECT_EQ(a.seed(), 2026u);
}

TEST(RandomTest, IntegerRangeIncludesLowerAndExcludesUpperBound) {
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {
        {0, 1}, {0, 2}, {-3, 3}, {1, 7}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MAX}};
    Random random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.lo << ", " << c.hi << ")");
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = random.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        long long width = static_cast<long long>(c.hi) - c.lo;
        if (width <= 6) {
            EXPECT_EQ(static_cast<long long>(seen.size()), width) << "every value is drawn";
        }
    }
}

TEST(RandomTest, EmptyOrReversedRangeGivesTheLowerBoundWithoutADraw) {
    Random random(3);
    Random untouched(3);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.NextU32(), untouched.NextU32());
}

TEST(RandomTest, IntegerDrawsAreEvenlySpread) {
    Random random(11);
    std::array<int, 6> counts{};
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<size_t>(random.Range(1, 7) - 1)];
    }
    for (int count : counts) {
        EXPECT_NEAR(count, draws / 6, draws / 60);
    }
}

TEST(RandomTest, FloatDrawsStayBelowTheUpperBound) {
    Random random(5);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
        float w = random.Range(-2.0f, 3.0f);
        ASSERT_GE(w, -2.0f);
        ASSERT_LT(w, 3.0f);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.02);
    // A span of one float step: lo + span * value rounds up to hi for half the draws.
    float lo = 1.0f;
    float hi = std::nextafter(lo, 2.0f);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(random.Range(lo, hi), lo);
    }
}

} // namespace
