/*
 * Checks the player's counters in three places at once: the live p_data, the preferences store,
 * and the calls that reach the screens. A fake component placed in the lobby scene records
 * refreshes and shop offers, so a test can tell an accepted change from a refused one. Tests often
 * write p_data directly to set up a case, which saves nothing; the store changes only when a
 * loading manager method saves. The fixture prepares the game, but each of its tests calls Start()
 * itself, after any seeding.
 */
#include <gtest/gtest.h>

#include "platform/log/debug_log.h"
#include "progress/counters_view.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

// The shop's purchase window and every screen that shows counters, as loading_manager sees them.
class fake_screen : public Component, public counters_view, public booster_seller {
  public:
    std::vector<BoosterType> offers;
    int money_refreshes = 0;
    int booster_refreshes = 0;
    int lives_refreshes = 0;
    int start_booster_refreshes = 0;

    void TryBuyBooster(BoosterType type) override { offers.push_back(type); }
    void RefreshMoney() override { ++money_refreshes; }
    void RefreshBoosters() override { ++booster_refreshes; }
    void RefreshLifesCount() override { ++lives_refreshes; }
    void RefreshLeveLBusters() override { ++start_booster_refreshes; }
};

class PlayerProfile : public ::testing::Test {
  protected:
    // The game is not run here, so a test can still call Seed() before the profile is read. The
    // type is registered through before_load because the lobby scene names it and has to find it
    // when it loads.
    void SetUp() override {
        game.before_load = [](Engine& engine) { engine.RegisterComponent<fake_screen>("fake_screen"); };
        game.extra_objects = R"({"name": "screen", "components": [{"type": "fake_screen"}]})";
    }
    void Start() {
        game.Run();
        // The world owns the component, so this pointer is good only until the next Run() or
        // End().
        screen = game.world->engine.FindObjectOfType<fake_screen>();
        ASSERT_NE(screen, nullptr);
    }
    loading_manager& lm() { return game.manager(); }

    ProgressGame game;
    fake_screen* screen = nullptr;
};

TEST_F(PlayerProfile, AFreshInstallHasTheStartingCountersStoredUnderEveryKey) {
    Start();
    const PlayerData& p = lm().p_data;
    EXPECT_EQ(p, PlayerData{});
    const std::pair<const char*, int32_t> stored[] = {
        {"Lifes", 5},     {"Money", 50},      {"Hammer", 3},       {"Unstep", 3}, {"Cookie", 1}, {"Mix", 1},
        {"LevelCups", 1}, {"LevelTeapot", 1}, {"LevelCookies", 0}, {"Music", 1},  {"Sounds", 1},
    };
    for (const auto& [key, value] : stored) {
        EXPECT_TRUE(game.store().Has(key)) << key;
        // The fallback -99 equals none of the expected values, so a missing key cannot pass for a
        // stored one.
        EXPECT_EQ(game.store().Get(key, -99), value) << key;
    }
    EXPECT_TRUE(lm().HasLifes());
}

TEST_F(PlayerProfile, StoredCountersAreReadBackOnTheNextStart) {
    // Unstep is left out on purpose: a missing key falls back to the starting 3, while a stored 0,
    // as for Hammer, is kept as 0.
    game.Seed({{"Money", 7}, {"Hammer", 0}, {"Lifes", 2}, {"Music", 0}});
    Start();
    EXPECT_EQ(lm().p_data.money, 7);
    EXPECT_EQ(lm().p_data.hammer_count, 0);
    EXPECT_EQ(lm().p_data.lifes, 2);
    EXPECT_EQ(lm().p_data.music, 0);
    EXPECT_EQ(lm().p_data.unstep_count, 3);
}

TEST_F(PlayerProfile, SpendingAndEarningCoins) {
    struct Case {
        int32_t money;
        int change;
        bool accepted;
        int32_t after;
    };
    // Going exactly to zero is allowed (20 - 20 = 0), going below is refused with the balance
    // untouched (20 - 30 stays 20), and a change of 0 counts as accepted.
    const Case cases[] = {{20, -30, false, 20}, {20, -20, true, 0}, {20, 15, true, 35}, {0, 0, true, 0}};
    Start();
    for (const auto& c : cases) {
        lm().p_data.money = c.money;
        screen->money_refreshes = 0;
        EXPECT_EQ(lm().SetMoney(c.change), c.accepted) << c.money << " " << c.change;
        EXPECT_EQ(lm().p_data.money, c.after) << c.money << " " << c.change;
        EXPECT_EQ(game.store().Get("Money"), c.accepted ? c.after : 50) << c.money << " " << c.change;
        EXPECT_EQ(screen->money_refreshes, c.accepted ? 1 : 0);
        // Puts the starting value back so the next case can tell whether it saved: a refused
        // change must leave this 50 in the store, whatever p_data.money holds.
        game.store().Set("Money", 50);
    }
}

TEST_F(PlayerProfile, BoosterChangesRefuseToGoBelowZeroAndOfferTheShop) {
    struct Booster {
        const char* name;
        // Pointers to the method and to the counter let one loop put the four boosters through the
        // same steps.
        bool (loading_manager::*change)(int);
        int32_t PlayerData::*count;
        BoosterType type;
        const char* key;
    };
    // The mix booster is offered to the shop as BoosterType::max, not under a name of its own.
    const Booster boosters[] = {
        {"hammer", &loading_manager::ChangeHummers, &PlayerData::hammer_count, BoosterType::hammer, "Hammer"},
        {"free swap", &loading_manager::ChangeUnstep, &PlayerData::unstep_count, BoosterType::unstep,
         "Unstep"},
        {"black cookie", &loading_manager::ChangeCookie, &PlayerData::black_cookie_count, BoosterType::cookie,
         "Cookie"},
        {"mix", &loading_manager::ChangeMix, &PlayerData::mix_field_count, BoosterType::max, "Mix"},
    };
    Start();
    for (const auto& b : boosters) {
        auto& count = lm().p_data.*b.count;
        screen->offers.clear();

        // With none left, spending one is refused and leads to a single shop offer of the matching
        // type.
        count = 0;
        EXPECT_FALSE((lm().*b.change)(-1)) << b.name;
        EXPECT_EQ(count, 0) << b.name;
        EXPECT_EQ(screen->offers, std::vector<BoosterType>{b.type}) << b.name;

        count = 1;
        EXPECT_TRUE((lm().*b.change)(-1)) << b.name;
        EXPECT_EQ(count, 0) << b.name;
        EXPECT_EQ(game.store().Get(b.key, -1), 0) << b.name;

        const int refreshes = screen->booster_refreshes;
        EXPECT_TRUE((lm().*b.change)(4)) << b.name;
        EXPECT_EQ(count, 4) << b.name;
        EXPECT_EQ(screen->booster_refreshes, refreshes + 1) << b.name;
        // The one offer is still that of the refused spend; neither accepted change added another.
        EXPECT_EQ(screen->offers.size(), 1u) << b.name;
    }
}

TEST_F(PlayerProfile, AZeroBoosterChangeStillSavesTheProfile) {
    Start();
    // The store is made to disagree with p_data, 9 against 1. Only a save can bring it back to 1,
    // so this shows that a change of 0 still writes.
    game.store().Set("Mix", 9);
    EXPECT_TRUE(lm().ChangeMix(0));
    EXPECT_EQ(lm().p_data.mix_field_count, 1);
    EXPECT_EQ(game.store().Get("Mix"), 1);
}

TEST_F(PlayerProfile, LivesAreCappedAtFiveAndDriveTheLivesTimer) {
    struct Case {
        const char* what;
        int32_t lives;
        int change;
        bool start_timer;
        int32_t after;
        bool timer_idle;
    };
    // The cap applies after the change, so 2 + 5 = 7 ends at 5. A count of 5 leaves the timer
    // idle, and nothing stops the count at the other end: 0 - 1 gives -1, for which HasLifes() is
    // false.
    const Case cases[] = {
        {"a life back at 4 fills up", 4, 1, true, 5, true},
        {"a refill at 2", 2, 5, true, 5, true},
        {"the first life spent starts the countdown", 5, -1, true, 4, false},
        {"nothing changes at 5 but the timer goes idle", 5, 0, false, 5, true},
        {"no lower bound", 0, -1, true, -1, false},
    };
    Start();
    for (const auto& c : cases) {
        lm().p_data.lifes = c.lives;
        // Each case starts from a reset timer, so a countdown begun by the case before cannot
        // decide the result.
        game.timers().ResetLifeTimer();
        const int refreshes = screen->lives_refreshes;
        lm().SetLife(c.change, c.start_timer);
        EXPECT_EQ(lm().p_data.lifes, c.after) << c.what;
        EXPECT_EQ(game.store().Get("Lifes"), c.after) << c.what;
        const Timer lives = game.timers().GetLifesTimer();
        EXPECT_EQ(lives.unlocked, c.timer_idle) << c.what;
        // No frame runs in this loop and the uptime clock stands still, so even a countdown that
        // has just begun shows the full 30 minutes set in kTestTimers.
        EXPECT_EQ(lives.cur_time, std::chrono::minutes(30)) << c.what;
        EXPECT_EQ(screen->lives_refreshes, refreshes + 1) << c.what;
        EXPECT_EQ(lm().HasLifes(), c.after > 0) << c.what;
    }
}

TEST_F(PlayerProfile, LosingALifeWithoutStartingTheTimerLeavesItAsItWas) {
    Start();
    game.timers().ResetLifeTimer();
    CaptureSink& log = game.world->log;
    // Drops the lines logged so far, so an earlier timer start cannot satisfy the checks below.
    log.Clear();
    lm().SetLife(-1, false);
    EXPECT_EQ(lm().p_data.lifes, 4);
    EXPECT_TRUE(game.timers().GetLifesTimer().unlocked);
    EXPECT_FALSE(log.Contains("Start New Life Timer"));
    // This loss goes from 4 to 3, so the countdown can also begin when the count was already below
    // the cap.
    lm().SetLife(-1, true);
    EXPECT_TRUE(log.Contains("Start New Life Timer"));
    EXPECT_FALSE(game.timers().GetLifesTimer().unlocked);
}

TEST_F(PlayerProfile, AudioSwitchesAreStoredOnlyWhenAsked) {
    Start();
    lm().SwitchMusic(0, false);
    EXPECT_EQ(lm().p_data.music, 0);
    EXPECT_EQ(game.store().Get("Music"), 1);
    lm().SwitchSounds(0, true);
    EXPECT_EQ(game.store().Get("Sounds"), 0);
    // Saving for the sounds switch writes the whole profile, so the music change held back above
    // reaches the store as well.
    EXPECT_EQ(game.store().Get("Music"), 0);
}

TEST(SessionCounter, TheFirstTwoRunsAreSessionOneAndTheThirdIsTwo) {
    ProgressGame game;
    std::vector<int> sessions;
    // Each Run() first ends the previous start and flushes its store, so the three starts build on
    // the same data.
    for (int run = 0; run < 3; ++run) {
        game.Run();
        sessions.push_back(game.manager().GetSession());
    }
    EXPECT_EQ(sessions, (std::vector<int>{1, 1, 2}));
}

} // namespace
} // namespace teatime::testing
