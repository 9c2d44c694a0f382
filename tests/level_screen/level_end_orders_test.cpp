// The end of a lost level in every order with the pause menu, the window going away and the last goal
// icons: the player always has a way on, and a level whose last goal icon lands in time is won.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_screen/level_screen_fixture.h"

namespace teatime::testing {
namespace {

class LevelEndOrders : public LevelScreenTest {
  protected:
    // A level one pink short of its goal, on its last step.
    void StartLastStep() {
        LevelSave level = OpenLevel(9, 9, 1);
        level.goal_pink = 1;
        StartLevel(level);
        Progress().p_data.money = 100;
    }
    // The last step is spent and the board has settled: the lose wait begins.
    void SpendTheLastStep() {
        Gui().SetStep();
        Board().LevelLoseEnd();
    }
    // The player can play on from the lose window: extra steps for coins give the board back.
    void PlayOnFromTheLoseWindow(const char* order) {
        ASSERT_TRUE(world.RunUntil([&] { return Shown("game/lose"); }, 120)) << order;
        EXPECT_EQ(Gui().State(), ScreenState::lose) << order;
        EXPECT_FALSE(Shown("game/pause")) << order;
        Click("game/lose/window/steps_for_money");
        EXPECT_EQ(Gui().State(), ScreenState::game) << order;
        EXPECT_EQ(Gui().GetSteps(), 5) << order;
        EXPECT_FALSE(Board().Paused()) << order;
        EXPECT_EQ(Board().State(), TurnState::wait_turn) << order;
    }
    void Focus(bool focused) {
        world.backend.Script([focused](Input& input) { input.FeedFocus(focused); });
        world.RunFrames(1);
    }
};

TEST_F(LevelEndOrders, EveryOrderOfPauseAndLoseLeavesAWayOn) {
    struct Case {
        const char* order;
        std::function<void()> before_the_window;
    };
    const Case cases[] = {
        {"the lose window with nothing else", [] {}},
        {"paused during the lose wait, resumed",
         [&] {
             Click("game/top/pause_button");
             world.RunSeconds(2.0);
             EXPECT_FALSE(Shown("game/lose")) << "the wait stands still under the pause";
             EXPECT_TRUE(Shown("game/pause"));
             Click("game/pause/window/resume");
         }},
        {"paused during the lose wait, home, stay",
         [&] {
             Click("game/top/pause_button");
             Click("game/pause/window/home");
             world.RunSeconds(2.0);
             EXPECT_FALSE(Shown("game/lose"));
             Click("game/lose_life/window/stay");
         }},
        {"the window away during the lose wait",
         [&] {
             Focus(false);
             world.RunSeconds(2.0);
             EXPECT_FALSE(Shown("game/lose"));
             Focus(true);
         }},
        {"the lose window reached under the pause menu",
         [&] {
             // However the lose comes while the menu is open (a reshuffle that finds no move), the lose
             // window waits for the menu to close.
             Click("game/top/pause_button");
             Gui().LevelLoseEnd();
             EXPECT_FALSE(Shown("game/lose"));
             EXPECT_EQ(Gui().State(), ScreenState::pause);
             Click("game/pause/window/resume");
         }},
    };
    for (const Case& c : cases) {
        StartLastStep();
        SpendTheLastStep();
        c.before_the_window();
        PlayOnFromTheLoseWindow(c.order);
    }
    // The pause menu never opens over the lose window, so Resume is never needed there.
    StartLastStep();
    SpendTheLastStep();
    ASSERT_TRUE(world.RunUntil([&] { return Shown("game/lose"); }, 120));
    Click("game/top/pause_button");
    Gui().Pause(true);
    EXPECT_FALSE(Shown("game/pause"));
    Focus(false);
    Focus(true);
    EXPECT_FALSE(Shown("game/pause"));
    PlayOnFromTheLoseWindow("pause pressed over the lose window");
}

TEST_F(LevelEndOrders, TheLastGoalIconLandingJustBeforeTheLoseWindowWinsTheLevel) {
    for (const float before_the_end : {0.9f, 0.1f}) {
        SCOPED_TRACE(before_the_end);
        StartLastStep();
        SpendTheLastStep();
        // The icon of the last pink leaves the board late in the lose wait, or just before it ends (it
        // lands after the wait is over).
        world.RunSeconds(1.0f - before_the_end);
        Gui().SetGoal(GoalType::pink, 1, Vec2{});
        ASSERT_GT(IconsInFlight(), 0u);
        ASSERT_TRUE(world.RunUntil([&] { return Shown("game/win") || Shown("game/lose"); }, 600));
        EXPECT_TRUE(Shown("game/win"));
        EXPECT_FALSE(Shown("game/lose"));
        EXPECT_EQ(Gui().State(), ScreenState::win);
        EXPECT_FALSE(analytics.Sent("E0G_LL")) << "no loss is reported";
    }
}

} // namespace
} // namespace teatime::testing
