// The board's commands, as the player's input, the boosters, the tutorial's filter and the editor give
// them: each acts only when the board waits for it and its cells allow it.

#include "board/board_world.h"
#include "board/game_logic.h"
#include "board/grid_element.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// The top row holds one move: its last 1 to the left makes a line of three. The bottom-left cell is a
// hole.
const std::vector<std::string> kBoard{"1 1 2 1 5", "3 4 5 6 1", "x. 6 1 2 3"};

struct Settled {
    Settled() {
        w.Play(MakeLevel(kBoard));
        EXPECT_TRUE(w.Settle());
    }
    BoardWorld w;
};

TEST(BoardCommands, ASwapNeedsTwoNeighboursThatCanMoveAndTheBoardAtRest) {
    struct Case {
        const char* what;
        GridPos a, b;
    };
    for (const Case& c : {Case{"not neighbours", {0, 2}, {2, 2}}, Case{"diagonal", {1, 2}, {2, 1}},
                          Case{"a hole", {0, 0}, {1, 0}}, Case{"off the board", {4, 2}, {5, 2}}}) {
        Settled s;
        EXPECT_FALSE(s.w.logic().Swap(c.a, c.b)) << c.what;
        EXPECT_FALSE(s.w.logic().FreeSwap(c.a, c.b)) << c.what;
        EXPECT_EQ(s.w.logic().State(), TurnState::wait_turn) << c.what;
    }
    Settled s;
    ASSERT_TRUE(s.w.logic().Swap({3, 2}, {2, 2}));
    EXPECT_FALSE(s.w.logic().Swap({0, 1}, {1, 1})) << "a swap is under way";
    ASSERT_TRUE(s.w.Settle());
    EXPECT_EQ(s.w.reports().steps_spent, 1);
    EXPECT_GE(s.w.reports().Total(GoalType::pink), 3);
}

TEST(BoardCommands, AFreeSwapStaysWithoutALineAndCostsNothing) {
    Settled s;
    const FieldElement* left = s.w.logic().Cell(1, 1).element.get();
    ASSERT_TRUE(s.w.logic().FreeSwap({1, 1}, {2, 1}));
    ASSERT_TRUE(s.w.Settle());
    EXPECT_EQ(s.w.logic().Cell(2, 1).element.get(), left) << "the swap stayed";
    EXPECT_EQ(s.w.reports().steps_spent, 0);
    EXPECT_EQ(s.w.reports().free_swaps_ended, 1);
}

TEST(BoardCommands, RemoveAtClearsOneCellAndTheBoardRefills) {
    Settled s;
    EXPECT_FALSE(s.w.logic().RemoveAt({0, 0})) << "a hole holds nothing";
    const int32_t colour = s.w.logic().Cell(2, 1).element->type;
    ASSERT_TRUE(s.w.logic().RemoveAt({2, 1}));
    EXPECT_FALSE(s.w.logic().RemoveAt({3, 1})) << "one at a time";
    ASSERT_TRUE(s.w.Settle());
    EXPECT_EQ(s.w.reports().Total(static_cast<GoalType>(static_cast<int32_t>(GoalType::pink) + colour - 1)),
              1);
    EXPECT_TRUE(s.w.logic().Cell(2, 1).element) << "refilled";
    EXPECT_EQ(s.w.reports().steps_spent, 0);
}

TEST(BoardCommands, ColourBombAtReplacesTheElementWhereTheBoardWaitsForIt) {
    Settled s;
    EXPECT_FALSE(s.w.logic().ColourBombAt({0, 0})) << "not on a hole";
    s.w.logic().SetState(TurnState::filling);
    EXPECT_FALSE(s.w.logic().ColourBombAt({1, 1})) << "not while the board settles";
    for (const TurnState waiting : {TurnState::wait_turn, TurnState::wait_black_coockie}) {
        s.w.logic().SetState(waiting);
        ASSERT_TRUE(s.w.logic().ColourBombAt({1, 1}));
        EXPECT_EQ(s.w.logic().Cell(1, 1).element->type, element_code::colour_bomb);
        EXPECT_EQ(s.w.logic().Cell(1, 1).element->bonus_type, bonus_code::colour_bomb);
        EXPECT_EQ(s.w.logic().State(), TurnState::wait_turn) << "the player's turn goes on";
    }
}

TEST(BoardCommands, MixRegrowsOnlyOnThePlayersTurn) {
    Settled s;
    s.w.logic().SetState(TurnState::filling);
    EXPECT_FALSE(s.w.logic().Mix());
    s.w.logic().SetState(TurnState::wait_turn);
    ASSERT_TRUE(s.w.logic().Mix());
    EXPECT_EQ(s.w.logic().State(), TurnState::renew);
    EXPECT_TRUE(s.w.Settle());
}

TEST(BoardCommands, EditCellChangesTheCellItsElementAndItsView) {
    Settled s;
    game_logic& g = s.w.logic();
    ASSERT_TRUE(g.EditCell({1, 1}, CellType::ice, element_code::cake_box));
    EXPECT_EQ(g.Cell(1, 1).type, CellType::ice);
    ASSERT_TRUE(g.Cell(1, 1).element);
    EXPECT_EQ(g.Cell(1, 1).element->type, element_code::cake_box);
    const grid_element& view = *g.CellView(GridPos{1, 1});
    EXPECT_TRUE(view.Ico()->ActiveSelf());
    EXPECT_EQ(view.IcoPicture()->sprite, "cells/ice");

    ASSERT_TRUE(g.EditCell({1, 1}, CellType::hole, 3));
    EXPECT_FALSE(g.Cell(1, 1).element) << "a hole holds no element";
    EXPECT_FALSE(view.Picture()->IsEnabled());
    EXPECT_FALSE(view.Ico()->ActiveSelf());

    ASSERT_TRUE(g.EditCell({0, 0}, CellType::open, element_code::apple));
    EXPECT_TRUE(g.CellView(GridPos{0, 0})->Picture()->IsEnabled());
    EXPECT_EQ(g.Model().FruitsOnBoard(), 1) << "a fruit put in counts as on the board";

    g.SetState(TurnState::filling);
    EXPECT_FALSE(g.EditCell({2, 2}, CellType::ice, 0)) << "not while elements fall";
}

} // namespace
} // namespace teatime
