// The end of a level on the real board beside the real level screen: the steps left turned into line
// bonuses and fired before the win window, the loss after the board settles, and combo rewards.

#include <gtest/gtest.h>

#include "board/game_logic.h"
#include "level_screen/level_screen_fixture.h"
#include "platform/scene/scene_object.h"

namespace teatime::testing {
namespace {

using LevelEnd = LevelScreenTest;

int BonusesOnBoard(const game_logic& board) {
    int n = 0;
    for (const FieldCell& cell : board.Cells().cells) {
        n += cell.element && cell.element->bonus_type > bonus_code::none ? 1 : 0;
    }
    return n;
}

LevelSave PinkLevel(int32_t steps) {
    LevelSave level = OpenLevel(9, 9, steps);
    level.goal_pink = 1;
    return level;
}

TEST_F(LevelEnd, TheStepsLeftBecomeLineBonusesOneEveryFifthOfASecondAndFireBeforeTheWinWindow) {
    StartLevel(PinkLevel(5));
    Board().LevelEnd();
    EXPECT_EQ(Board().State(), TurnState::wait_spawn_boosters);
    EXPECT_EQ(Played(AudioType::level_end), 1);
    EXPECT_EQ(TextAt("awards/Text"), "word 6");

    std::vector<int32_t> counter;
    int most_bonuses = 0;
    for (int i = 0; i < 5; ++i) {
        world.RunSeconds(0.2);
        counter.push_back(Gui().GetSteps());
        most_bonuses = std::max(most_bonuses, BonusesOnBoard(Board()));
    }
    EXPECT_EQ(counter, (std::vector<int32_t>{4, 3, 2, 1, 0}));
    // Two picks may land on one cell, and a blast may take a bonus before the scan reaches it.
    EXPECT_GE(most_bonuses, 1);
    EXPECT_LE(most_bonuses, 5);
    EXPECT_FALSE(Shown("game/win"));

    ASSERT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 900));
    EXPECT_EQ(Board().State(), TurnState::wait);
    EXPECT_EQ(Gui().GetSteps(), 0);
    EXPECT_TRUE(Board().BoostersSpawned());
}

TEST_F(LevelEnd, PicksOnHolesSpendTheirStepsAndAddNothing) {
    // Holes everywhere but one strip along the bottom that still holds a move (1 1 _ 1), so the
    // board is playable and nearly every pick lands on a hole.
    LevelSave level = OpenLevel(9, 9, 3);
    for (CellType& c : level.field.cells) {
        c = CellType::hole;
    }
    const int32_t strip[] = {1, 1, 2, 1};
    for (int32_t x = 0; x < 4; ++x) {
        level.field.at(x, 0) = CellType::open;
        level.elements.at(x, 0) = strip[x];
    }
    level.max_types = 3;
    level.goal_pink = 1;
    StartLevel(level);
    Board().LevelEnd();
    world.RunSeconds(0.7);
    EXPECT_EQ(Gui().GetSteps(), 0);
    EXPECT_LE(BonusesOnBoard(Board()), 3);
    for (int32_t x = 0; x < Board().Width(); ++x) {
        for (int32_t y = 0; y < Board().Height(); ++y) {
            if (Board().Cell(x, y).type == CellType::hole) {
                EXPECT_EQ(Board().Cell(x, y).element, nullptr)
                    << "a pick filled the hole at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 300));
}

TEST_F(LevelEnd, AGoalMetWithNoStepsLeftOpensTheWinWindowAtOnce) {
    StartLevel(PinkLevel(1));
    Gui().SetStep();
    Board().LevelEnd();
    EXPECT_EQ(Board().State(), TurnState::wait);
    EXPECT_TRUE(Shown("game/win"));
    EXPECT_FALSE(Board().BoostersSpawned());
}

TEST_F(LevelEnd, AGoalMetInTheCascadeOfTheLastStepWinsAndTheLoseWindowNeverOpens) {
    StartLevel(PinkLevel(1));
    // The last swap: the step is spent and the board starts falling.
    Gui().SetStep();
    ASSERT_TRUE(Board().LevelLost());
    Board().SetState(TurnState::filling);
    // The last pink icon lands while the board still moves.
    Gui().GetGoal(GoalType::pink, 1);
    ASSERT_TRUE(Board().LevelWon());
    EXPECT_EQ(Board().State(), TurnState::filling);

    ASSERT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 300));
    world.RunSeconds(2.0);
    EXPECT_FALSE(Shown("game/lose"));
}

TEST_F(LevelEnd, ALossReportedAfterTheWinIsIgnored) {
    StartLevel(PinkLevel(3));
    Board().LevelEnd();
    Board().LevelLose();
    EXPECT_FALSE(Board().LevelLost());
    ASSERT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 900));
    EXPECT_FALSE(Shown("game/lose"));
}

TEST_F(LevelEnd, TheLoseWindowOpensASecondAfterTheBoardSettlesAndBoughtStepsPlayOn) {
    StartLevel(PinkLevel(1));
    Progress().p_data.money = 100;
    Gui().SetStep();
    Board().SetState(TurnState::filling);
    ASSERT_TRUE(world.RunUntil([&] { return Board().State() == TurnState::wait; }, 300));
    world.RunSeconds(0.9);
    EXPECT_FALSE(Shown("game/lose"));
    world.RunSeconds(0.2);
    ASSERT_TRUE(Shown("game/lose"));

    Click("game/lose/window/steps_for_money");
    EXPECT_EQ(Board().State(), TurnState::wait_turn);
    EXPECT_FALSE(Board().LevelLost());
    EXPECT_EQ(Gui().GetSteps(), 5);
}

TEST_F(LevelEnd, AGoalCompletedWhileTheLostBoardWaitsIsAWin) {
    StartLevel(PinkLevel(1));
    Gui().SetStep();
    Board().SetState(TurnState::filling);
    ASSERT_TRUE(world.RunUntil([&] { return Board().State() == TurnState::wait; }, 300));
    // The board has settled as lost; the goal completes while it waits for the lose window.
    Gui().GetGoal(GoalType::pink, 1);
    EXPECT_EQ(Board().State(), TurnState::wait);
    EXPECT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 900));
    EXPECT_FALSE(Shown("game/lose"));
}

TEST_F(LevelEnd, LongCascadesEarnBannersFromTheThirdWaveAndFireworksAfterwards) {
    StartLevel(PinkLevel(10));
    auto fireworks = [&] {
        size_t n = 0;
        world.engine.ForEachObject(false, [&](SceneObject& o) {
            n += o.Name() == "fx_fireworks" ? 1 : 0;
            return true;
        });
        return n;
    };
    ASSERT_EQ(Board().ComboCount(), 0);
    Board().CheckCombo();
    Board().CheckCombo();
    EXPECT_FALSE(Shown("awards"));
    EXPECT_EQ(Played(AudioType::fireworks), 0);

    Board().CheckCombo();
    EXPECT_TRUE(Shown("awards"));
    EXPECT_EQ(TextAt("awards/Text"), "word 3");
    EXPECT_EQ(Played(AudioType::fireworks), 1);
    EXPECT_EQ(fireworks(), 1u);
    world.RunSeconds(0.45);
    EXPECT_EQ(fireworks(), 3u);

    world.RunSeconds(2.0);
    Board().CheckCombo();
    Board().CheckCombo();
    Board().CheckCombo();
    // The sixth wave has no banner of its own, only fireworks.
    EXPECT_EQ(Board().ComboCount(), 6);
    EXPECT_EQ(TextAt("awards/Text"), "word 5");
    EXPECT_EQ(Played(AudioType::fireworks), 4);
}

} // namespace
} // namespace teatime::testing
