#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/log/debug_log.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

constexpr int64_t kMinute = 60'000;

class LivesTimer : public ::testing::Test {
  protected:
    // A previous run left `lives` and a lives countdown with `left` remaining at uptime `then`.
    void LeftBefore(int32_t lives, minutes left, int64_t then) {
        game.Seed({{"Lifes", lives},
                   {"lifes", static_cast<int32_t>(left.count() * kMinute)},
                   {"wood_boxes", 0},
                   {"ElapsedTime", static_cast<int32_t>(then)}});
    }
    loading_manager& lm() { return game.manager(); }
    Timer lives() { return game.timers().GetLifesTimer(); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            game.timers().Tick();
        }
    }

    ProgressGame game;
};

TEST_F(LivesTimer, FirstRunCountsAFullPeriodAndItsRunOutAtFiveLivesLeavesItIdle) {
    game.Run();
    EXPECT_TRUE(game.store().Has("lifes"));
    EXPECT_EQ(lives().cur_time, minutes(30));
    EXPECT_FALSE(lives().unlocked);
    EXPECT_EQ(game.store().Get("ElapsedTime"), static_cast<int32_t>(game.uptime_ms));

    // The frame loop ticks once per second: 30 minutes of frames.
    game.world->RunSeconds(30 * 60 + 1);
    EXPECT_EQ(lm().p_data.lifes, 5);
    EXPECT_TRUE(lives().unlocked);
    EXPECT_EQ(lives().cur_time, minutes(30));
}

TEST_F(LivesTimer, EveryTickStoresTheRemainingTimeInMilliseconds) {
    game.Run();
    lm().SetLife(-1, true);
    Ticks(3);
    EXPECT_EQ(game.store().Get("lifes"), 30 * kMinute - 3000);
    EXPECT_FALSE(game.store().Has("lifes_unlock"));
}

TEST_F(LivesTimer, ARunOutBelowFiveGrantsALifeAndStartsTheNextPeriod) {
    LeftBefore(2, minutes(1), game.uptime_ms);
    game.Run();
    CaptureSink& log = game.world->log;
    log.Clear();
    Ticks(60);
    EXPECT_EQ(lm().p_data.lifes, 3);
    EXPECT_FALSE(lives().unlocked);
    EXPECT_EQ(lives().cur_time, minutes(30));
    EXPECT_FALSE(game.store().Has("lifes_unlock"));
    EXPECT_TRUE(log.Contains("Start New Life Timer"));
}

TEST_F(LivesTimer, TimeAwayCreditsWholePeriodsAtOnceAndTheRestShortensTheCountdown) {
    struct Case {
        const char* what;
        int32_t lives;
        minutes left;
        int64_t away_minutes;
        int32_t lives_at_start;
        bool idle;
        minutes remaining;
    };
    const Case cases[] = {
        {"65 minutes away fills up from 3", 3, minutes(10), 65, 5, true, minutes(30)},
        {"15 minutes away overdraws the countdown", 2, minutes(10), 15, 2, false, minutes(-5)},
        {"5 minutes away", 1, minutes(20), 5, 1, false, minutes(15)},
        {"95 minutes away from 1", 1, minutes(20), 95, 4, false, minutes(15)},
    };
    for (const auto& c : cases) {
        const int64_t then = 50'000'000;
        LeftBefore(c.lives, c.left, then);
        game.uptime_ms = then + c.away_minutes * kMinute;
        game.Run();
        EXPECT_EQ(lm().p_data.lifes, c.lives_at_start) << c.what;
        EXPECT_EQ(lives().unlocked, c.idle) << c.what;
        EXPECT_EQ(lives().cur_time, TimeSpan(c.remaining)) << c.what;
        game.End();
        std::filesystem::remove(game.folder / "prefs.txt");
        std::filesystem::remove(game.folder / "prefs.txt.bak");
    }
}

TEST_F(LivesTimer, AnOverdrawnCountdownGrantsALifeAtTheFirstTick) {
    LeftBefore(2, minutes(10), 1'000'000);
    game.uptime_ms = 1'000'000 + 15 * kMinute;
    game.Run();
    EXPECT_EQ(lm().p_data.lifes, 2);
    Ticks(1);
    EXPECT_EQ(lm().p_data.lifes, 3);
    EXPECT_EQ(lives().cur_time, minutes(30));
    EXPECT_FALSE(lives().unlocked);
}

TEST_F(LivesTimer, ARebootBetweenRunsCreditsNothing) {
    LeftBefore(2, minutes(10), 900'000'000);
    game.uptime_ms = 120'000; // two minutes after boot
    game.Run();
    EXPECT_EQ(game.timers().elapsed_time, TimeSpan(0));
    EXPECT_EQ(lm().p_data.lifes, 2);
    EXPECT_EQ(lives().cur_time, minutes(10));
    EXPECT_EQ(game.store().Get("ElapsedTime"), 120'000);
}

// Time the game was running is counted by the ticks; a second start in the same uptime credits
// only what passed after the last tick, so a quick restart earns nothing twice.
TEST_F(LivesTimer, ASecondStartInTheSameUptimeCreditsOnlyTheTimeClosed) {
    LeftBefore(2, minutes(20), game.uptime_ms);
    game.Run();
    for (int s = 0; s < 10 * 60; ++s) {
        game.uptime_ms += 1000;
        game.timers().Tick();
    }
    EXPECT_EQ(lives().cur_time, minutes(10));
    game.uptime_ms += 4 * kMinute; // closed for four minutes
    game.Run();
    EXPECT_EQ(game.timers().elapsed_time, minutes(4));
    EXPECT_EQ(lm().p_data.lifes, 2);
    EXPECT_EQ(lives().cur_time, minutes(6));
}

TEST_F(LivesTimer, SpendingASecondLifeWhileCountingKeepsTheRemainingTime) {
    game.Run();
    game.timers().ResetLifeTimer();
    lm().SetLife(-1, true);
    Ticks(120);
    const TimeSpan left = lives().cur_time;
    EXPECT_EQ(left, minutes(28));
    lm().SetLife(-1, true);
    EXPECT_EQ(lm().p_data.lifes, 3);
    EXPECT_EQ(lives().cur_time, left);
    EXPECT_FALSE(lives().unlocked);
}

TEST_F(LivesTimer, FullLivesLeaveTheTimerIdleAcrossRuns) {
    game.Run();
    lm().SetLife(0, false);
    ASSERT_TRUE(lives().unlocked);
    Ticks(5);
    EXPECT_EQ(lives().cur_time, minutes(30));
    game.uptime_ms += 3 * 60 * kMinute;
    game.Run();
    EXPECT_EQ(lm().p_data.lifes, 5);
    // Idle is stored as a full period without an "_unlock" key; at the next start the credit
    // finds lives full and sends the timer back to idle.
    EXPECT_TRUE(lives().unlocked);
}

// A game closed during a level pays, at its next start, what leaving the level would have cost: the
// same lives and the same lives timer as a player who left through the menu. A game closed anywhere
// else pays nothing.
TEST(LevelLeftByClosing, TheNextStartChargesTheLifeOfLeavingOnce) {
    struct Case {
        const char* what;
        int32_t lives;
        minutes left;
        bool in_progress;
        int32_t lives_after;
    };
    const Case cases[] = {
        {"full lives, the timer idle", 5, minutes(30), true, 4},
        {"three lives, ten minutes to the next", 3, minutes(10), true, 2},
        {"one life", 1, minutes(25), true, 0},
        {"no level in progress", 3, minutes(10), false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto seed = [&](ProgressGame& game, bool in_progress) {
            std::map<std::string, int32_t> values = {{"Lifes", c.lives},
                                                     {"lifes", static_cast<int32_t>(c.left.count() * kMinute)},
                                                     {"ElapsedTime", static_cast<int32_t>(game.uptime_ms)}};
            if (in_progress) {
                values[loading_manager::kLevelInProgressKey] = 1;
            }
            game.Seed(values);
            game.Run();
            game.world->RunFrames(1);
        };
        ProgressGame closed;
        seed(closed, c.in_progress);
        EXPECT_EQ(closed.manager().p_data.lifes, c.lives_after);
        EXPECT_FALSE(closed.store().Has(loading_manager::kLevelInProgressKey));

        // The player who left the level through its menu instead.
        ProgressGame left;
        seed(left, false);
        if (c.in_progress) {
            left.manager().SetLife(-kLivesForLeaving, true);
        }
        const Timer closed_timer = closed.timers().GetLifesTimer();
        const Timer left_timer = left.timers().GetLifesTimer();
        EXPECT_EQ(closed.manager().p_data.lifes, left.manager().p_data.lifes);
        EXPECT_EQ(closed_timer.unlocked, left_timer.unlocked);
        EXPECT_EQ(closed_timer.cur_time, left_timer.cur_time);
        EXPECT_EQ(closed.store().Has("lifes_unlock"), left.store().Has("lifes_unlock"));
        if (c.in_progress) {
            // Spending a life sets the countdown going.
            EXPECT_FALSE(closed_timer.unlocked);
        }

        // The charge is taken once: the start after it finds no level in progress.
        closed.Run();
        closed.world->RunFrames(1);
        EXPECT_EQ(closed.manager().p_data.lifes, c.lives_after);
    }
}

TEST(RewardTimers, AWoodBoxRunsOutWaitsForItsRewardThenCountsTheNextPeriod) {
    ProgressGame game;
    game.Run();
    main_timer& t = game.timers();
    EXPECT_FALSE(t.GetRewardUnlocked(TimerType::wood_boxes));
    t.Tick(); // unlock_on_start: nothing remains on the first run
    {
        CaptureSink& log = game.world->log;
        log.Clear();
        EXPECT_TRUE(t.GetRewardUnlocked(TimerType::wood_boxes));
        EXPECT_TRUE(log.Contains("wood_boxes unlocked: True"));
    }
    EXPECT_TRUE(game.store().Has("wood_boxes_unlock"));
    t.Tick();
    EXPECT_TRUE(t.GetRewardUnlocked(TimerType::wood_boxes)); // an unlocked timer does not count

    t.UseReward(TimerType::wood_boxes);
    EXPECT_FALSE(t.GetRewardUnlocked(TimerType::wood_boxes));
    EXPECT_FALSE(game.store().Has("wood_boxes_unlock"));
    t.Tick();
    EXPECT_EQ(game.store().Get("wood_boxes"), 60 * kMinute - 1000);

    // The unlocked state survives a restart; time away shortens a reward countdown without limit.
    t.UseReward(TimerType::wood_boxes);
    game.uptime_ms += 2 * 60 * kMinute;
    game.Run();
    EXPECT_FALSE(game.timers().GetRewardUnlocked(TimerType::wood_boxes));
    game.timers().Tick();
    EXPECT_TRUE(game.timers().GetRewardUnlocked(TimerType::wood_boxes));
}

TEST(RewardTimers, AskingForATimerThatIsNotInTheListFindsNothing) {
    ProgressGame game;
    game.timers_json = R"([{"type": "lifes", "waiting_minutes": 30}])";
    game.Run();
    EXPECT_FALSE(game.timers().GetRewardUnlocked(TimerType::wood_boxes));
    EXPECT_FALSE(game.timers().GetRewardUnlocked(TimerType::wheel_reward));

    game.timers_json = "[]";
    game.Run();
    const Timer none = game.timers().GetLifesTimer();
    EXPECT_EQ(none.waiting_minutes, 0);
    EXPECT_FALSE(none.unlocked);
}

TEST(RewardTimers, ATimerWithoutAPositivePeriodIsRefusedByTheScene) {
    HeadlessWorld world;
    RegisterGameComponents(world.engine);
    const SceneError error =
        world.LoadError("lobby", R"({"objects": [{"name": "timers", "components": [{"type": "main_timer",
                     "timers": [{"type": "lifes", "waiting_minutes": 0}]}]}]})");
    EXPECT_NE(error.What().find("waiting_minutes"), std::string::npos) << error.What();
}

} // namespace
} // namespace teatime::testing
