// The level's goal rules on their own: which board events fly to the panel, what a landed icon counts,
// when the goal is met, and the stars a score earns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_screen/goal_counts.h"
#include "level_screen/level_goals.h"

namespace teatime {
namespace {

using testing::WithGoals;

// One icon landing and what the panel must show after it.
struct Land {
    GoalType kind;
    int32_t count;
    // False when the icon is not of the kind the level asks for. Such a landing changes no goal,
    // and the loop below then leaves the remaining count unchecked.
    bool counted;
    // Compared only for a counted icon that is not a score icon; in the other rows the 0 is just a
    // filler.
    int32_t left;
    // Whether this landing reports its own kind as done. A score landing does not tick even when
    // it completes the goal.
    bool ticked;
    // Whether the whole goal is met after this landing. It stays true for icons that land later,
    // as the second apple of the fruit case shows.
    bool complete;
};

struct GoalCase {
    const char* name;
    LevelSave level;
    // The kind Start must pick from the level's counts. With ice and pink both set it is ice, and
    // with no goal at all it is score.
    GoalType kind;
    // Applied in order to one object, so each row builds on the counts the earlier rows left.
    std::vector<Land> landings;
};

TEST(LevelGoals, IconsCountDownTheLevelsOneGoalKindUntilItIsMet) {
    // The target score is met on equality: 60 of 100 is not enough, and 60 + 40 = 100 completes
    // it.
    const std::vector<GoalCase> cases = {
        {"a target score is met once the landed points reach it",
         WithGoals(LevelSave{}, {.score = 100}),
         GoalType::score,
         {{GoalType::score, 60, true, 0, false, false}, {GoalType::score, 40, true, 0, false, true}}},
        {"fruit: each kind ticks at zero, the goal is met when both are down, a late icon goes below zero",
         WithGoals(LevelSave{}, {.cherries = 1, .apples = 1}),
         GoalType::fruits,
         {{GoalType::apple, 1, true, 0, true, false},
          {GoalType::cheery, 1, true, 0, true, true},
          {GoalType::apple, 1, true, -1, false, true}}},
        {"colours: a done colour stays at zero and ticks again, the goal waits for the others",
         WithGoals(LevelSave{}, {.pink = 1, .blue = 2}),
         GoalType::elements,
         {{GoalType::pink, 1, true, 0, true, false},
          {GoalType::pink, 1, true, 0, true, false},
          {GoalType::blue, 1, true, 1, false, false},
          {GoalType::blue, 1, true, 0, true, true}}},
        {"ice",
         WithGoals(LevelSave{}, {.ice = 2}),
         GoalType::ice,
         {{GoalType::ice, 1, true, 1, false, false}, {GoalType::ice, 1, true, 0, true, true}}},
        {"an icon of another kind counts nothing",
         WithGoals(LevelSave{}, {.ice = 2, .pink = 3}),
         GoalType::ice,
         {{GoalType::pink, 1, false, 0, false, false}, {GoalType::score, 60, false, 0, false, false}}},
        {"a level without a goal is never met",
         WithGoals(LevelSave{}, {}),
         GoalType::score,
         {{GoalType::score, 500, true, 0, false, false}}},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so no count leaks in from the case before.
        level_goals goals;
        goals.Start(c.level);
        EXPECT_EQ(goals.Kind(), c.kind);
        for (size_t i = 0; i < c.landings.size(); ++i) {
            const Land& want = c.landings[i];
            const level_goals::Landing got = goals.Land(want.kind, want.count);
            const std::string at = "landing " + std::to_string(i);
            EXPECT_EQ(got.counted, want.counted) << at;
            if (want.counted && want.kind != GoalType::score) {
                EXPECT_EQ(got.left, want.left) << at;
                // The count returned by the landing and the one read back afterwards must agree.
                EXPECT_EQ(goals.Left(want.kind), want.left) << at;
            }
            EXPECT_EQ(got.ticked, want.ticked) << at;
            EXPECT_EQ(got.complete, want.complete) << at;
        }
    }
}

TEST(LevelGoals, OnlyWhatTheLevelStillAsksForFliesToThePanel) {
    level_goals colours;
    colours.Start(WithGoals(LevelSave{}, {.pink = 1}));
    EXPECT_TRUE(colours.Wants(GoalType::pink));
    EXPECT_FALSE(colours.Wants(GoalType::blue));
    // Points fly only to a target score; elsewhere they count at once.
    EXPECT_FALSE(colours.Wants(GoalType::score));
    colours.Land(GoalType::pink, 1);
    EXPECT_FALSE(colours.Wants(GoalType::pink)) << "a done colour sends nothing more";

    level_goals score;
    // Ice and pink still have counts left here, so a refusal for them comes from the kind of goal
    // and not from a spent count.
    score.Start(WithGoals(LevelSave{}, {.score = 1000, .ice = 4, .pink = 3}));
    EXPECT_TRUE(score.Wants(GoalType::score));
    EXPECT_FALSE(score.Wants(GoalType::ice)) << "the target score outranks the ice";
    EXPECT_FALSE(score.Wants(GoalType::pink));
    // Points can be added without an icon landing. 1500 is past the target of 1000, yet score
    // icons are still wanted, unlike a colour that has reached zero.
    score.AddScore(1500);
    EXPECT_EQ(score.Score(), 1500);
    EXPECT_TRUE(score.Wants(GoalType::score)) << "points keep flying past the target";

    level_goals fruit;
    // Apples belong to the same goal kind but their count is zero, so the kind alone does not make
    // an icon wanted.
    fruit.Start(WithGoals(LevelSave{}, {.cherries = 1}));
    EXPECT_TRUE(fruit.Wants(GoalType::cheery));
    EXPECT_FALSE(fruit.Wants(GoalType::apple));
    EXPECT_FALSE(fruit.Wants(GoalType::fruits)) << "no board event is of the kind itself";
}

TEST(LevelGoals, StarsNeedAScoreAboveTheirThreshold) {
    LevelSave level;
    level.one_star_score = 500;
    level.two_star_score = 1000;
    level.three_star_score = 2000;
    level_goals goals;
    goals.Start(level);
    // The two upper thresholds are strict: 1000 still earns one star and 1001 earns two. A score
    // of 0 already earns one star, although one_star_score is 500.
    const std::vector<std::pair<int32_t, int32_t>> score_stars = {{0, 1},    {1000, 1}, {1001, 2},
                                                                  {2000, 2}, {2001, 3}, {99999, 3}};
    for (const auto& [score, stars] : score_stars) {
        EXPECT_EQ(goals.StarsFor(score), stars) << "score " << score;
    }
    EXPECT_EQ(goals.StarScores(), (std::array<int32_t, 3>{500, 1000, 2000}));
}

TEST(LevelGoals, ANewAttemptStartsFromNothing) {
    level_goals goals;
    goals.Start(WithGoals(LevelSave{}, {.pink = 2}));
    goals.AddScore(300);
    goals.Land(GoalType::pink, 1);
    // The same object is started again. Leftovers would show as a score of 300 or as one pink
    // still to go (2 - 1).
    goals.Start(WithGoals(LevelSave{}, {.ice = 3}));
    EXPECT_EQ(goals.Score(), 0);
    EXPECT_EQ(goals.Kind(), GoalType::ice);
    EXPECT_EQ(goals.Left(GoalType::pink), 0);
    EXPECT_EQ(goals.Left(GoalType::ice), 3);
}

} // namespace
} // namespace teatime
