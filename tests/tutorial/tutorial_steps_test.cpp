// The forced moves as plain rules: the order of the moves, the input filter of each, the fog.

#include "tutorial/tutorial_steps.h"

#include <gtest/gtest.h>

namespace teatime {
namespace {

TEST(TutorialSteps, EachMoveTakesOnlyItsTwoCellsUntilTheMovesAreUsedUp) {
    tutorial_steps steps;
    EXPECT_FALSE(steps.IsTutorial());
    EXPECT_FALSE(steps.TakesCell({0, 0}));
    steps.SetTutorial({{{1, 1}, {2, 1}, {}}, {{0, 3}, {0, 2}, {{0, 0}}}});
    EXPECT_TRUE(steps.IsTutorial());
    EXPECT_EQ(steps.CurrentStep(), -1);
    EXPECT_EQ(steps.CurrentMove(), nullptr);

    struct Probe {
        GridPos a, b;
        bool cell_a, swap;
    };
    const std::vector<Probe> first = {
        {{1, 1}, {2, 1}, true, true},  {{2, 1}, {1, 1}, true, true},   {{1, 1}, {1, 2}, true, false},
        {{0, 3}, {0, 2}, false, false}, {{3, 3}, {3, 2}, false, false},
    };
    const std::vector<Probe> second = {
        {{0, 3}, {0, 2}, true, true},   {{0, 2}, {0, 3}, true, true},  {{1, 1}, {2, 1}, false, false},
        {{0, 0}, {0, 1}, false, false}, // a free cell is shown but takes no input
    };
    for (const auto& [move, probes] : {std::pair{0, first}, std::pair{1, second}}) {
        ASSERT_TRUE(steps.TutorialStep());
        EXPECT_EQ(steps.CurrentStep(), move);
        for (const Probe& p : probes) {
            EXPECT_EQ(steps.TakesCell(p.a), p.cell_a) << move << ": " << p.a.x << "," << p.a.y;
            EXPECT_EQ(steps.TakesSwap(p.a, p.b), p.swap) << move << ": " << p.a.x << "," << p.a.y;
        }
    }
    EXPECT_FALSE(steps.TutorialStep());
    EXPECT_FALSE(steps.IsTutorial());
    EXPECT_EQ(steps.CurrentStep(), 2);
    EXPECT_FALSE(steps.TakesCell({0, 3}));
    EXPECT_FALSE(steps.TutorialStep());
    EXPECT_EQ(steps.CurrentStep(), 2);
}

TEST(TutorialSteps, FogLiesOnEveryOtherCellButTheHolesColumnByColumn) {
    const TutorialMoves move{{0, 0}, {1, 0}, {{2, 0}}};
    const std::vector<GridPos> fog = tutorial_steps::FogCells(move, Grid2D<CellType>(3, 2, CellType::ice));
    EXPECT_EQ(fog, (std::vector<GridPos>{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(tutorial_steps::FogCells(TutorialMoves{{0, 0}, {0, 1}, {}}, Grid2D<CellType>(1, 2)),
              std::vector<GridPos>{});
    // A board drawn as a figure keeps its shape under the fog: its holes get none.
    Grid2D<CellType> figure(3, 2);
    figure.at(0, 1) = CellType::hole;
    figure.at(2, 1) = CellType::hole;
    EXPECT_EQ(tutorial_steps::FogCells(move, figure), (std::vector<GridPos>{{1, 1}}));
}

} // namespace
} // namespace teatime
