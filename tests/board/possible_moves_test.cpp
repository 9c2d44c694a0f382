// The search for a move the player still has: every line pattern, the bonus rules, and the cells that
// take part in none.

#include "board/board_fixture.h"
#include "board/possible_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace teatime {
namespace {

using test::MakeCells;

// A 7 by 7 board of carton boxes: a box is a swap partner but never part of a line, so nothing but the
// pieces placed on it can make a move.
BoardCells BoxBoard() {
    return MakeCells(std::vector<std::string>(7, "B B B B B B B"));
}

void Put(BoardCells& cells, GridPos p, int32_t type, int32_t bonus = 0, CellType cell = CellType::open) {
    FieldCell& c = cells.at(p.x, p.y);
    c.type = cell;
    c.element = std::make_shared<FieldElement>();
    c.element->type = type;
    c.element->bonus_type = bonus;
}

GridPos At(GridPos base, int dx, int dy) {
    return GridPos{base.x + dx, base.y + dy};
}

struct LinePatternCase {
    int number;
    GridPos target;
    GridPos static1;
    GridPos static2;
};

class LinePatterns : public ::testing::TestWithParam<LinePatternCase> {};

// Each pattern alone on the board is found with its two standing elements in order; a wood box on any
// of its cells (the moved element, the target or a standing one) takes the move away.
TEST_P(LinePatterns, AreFoundAloneAndNotThroughWood) {
    const LinePatternCase& c = GetParam();
    const GridPos p{3, 3};
    BoardCells cells = BoxBoard();
    Put(cells, p, 2);
    Put(cells, At(p, c.static1.x, c.static1.y), 2);
    Put(cells, At(p, c.static2.x, c.static2.y), 2);

    const std::optional<PossibleMove> move = CheckPosibleTurn(cells, p, 2);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->type, 2);
    EXPECT_EQ(move->moved_els, p);
    EXPECT_EQ(move->static_els,
              (std::vector<GridPos>{At(p, c.static1.x, c.static1.y), At(p, c.static2.x, c.static2.y)}));

    for (const GridPos locked : {GridPos{0, 0}, c.target, c.static1, c.static2}) {
        BoardCells boxed = cells;
        FieldCell& cell = boxed.at(p.x + locked.x, p.y + locked.y);
        cell.type = CellType::wood_box;
        EXPECT_FALSE(CheckPosibleTurn(boxed, p, 2).has_value())
            << "pattern " << c.number << " with wood at " << locked.x << "," << locked.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, LinePatterns,
    ::testing::Values(
        LinePatternCase{1, {1, 0}, {2, 0}, {3, 0}}, LinePatternCase{2, {1, 0}, {1, -1}, {1, -2}},
        LinePatternCase{3, {1, 0}, {1, 1}, {1, -1}}, LinePatternCase{4, {1, 0}, {1, 1}, {1, 2}},
        LinePatternCase{5, {-1, 0}, {-2, 0}, {-3, 0}}, LinePatternCase{6, {-1, 0}, {-1, -1}, {-1, -2}},
        LinePatternCase{7, {-1, 0}, {-1, 1}, {-1, -1}}, LinePatternCase{8, {-1, 0}, {-1, 1}, {-1, 2}},
        LinePatternCase{9, {0, -1}, {0, -2}, {0, -3}}, LinePatternCase{10, {0, -1}, {1, -1}, {2, -1}},
        LinePatternCase{11, {0, -1}, {-1, -1}, {1, -1}}, LinePatternCase{12, {0, -1}, {-1, -1}, {-2, -1}},
        LinePatternCase{13, {0, 1}, {0, 2}, {0, 3}}, LinePatternCase{14, {0, 1}, {1, 1}, {2, 1}},
        LinePatternCase{15, {0, 1}, {-1, 1}, {1, 1}}, LinePatternCase{16, {0, 1}, {-1, 1}, {-2, 1}}),
    [](const auto& info) { return "pattern_" + std::to_string(info.param.number); });

TEST(PossibleMoves, ALineNeedsAMovableTargetAndStandingElementsOfTheColour) {
    const GridPos p{3, 3};
    BoardCells cells = BoxBoard();
    Put(cells, p, 2);
    Put(cells, {5, 3}, 2);
    Put(cells, {6, 3}, 3); // another colour where the third should stand
    EXPECT_FALSE(CheckPosibleTurn(cells, p, 2).has_value());

    Put(cells, {6, 3}, 2);
    cells.at(4, 3).type = CellType::hole;
    cells.at(4, 3).element.reset();
    EXPECT_FALSE(CheckPosibleTurn(cells, p, 2).has_value()) << "a hole is no swap partner";
    cells.at(4, 3).type = CellType::ice;
    Put(cells, {4, 3}, element_code::cherry, 0, CellType::ice);
    EXPECT_TRUE(CheckPosibleTurn(cells, p, 2).has_value()) << "a fruit on ice can be swapped away";
}

struct BonusRuleCase {
    const char* name;
    int32_t bonus;
    CellType own_cell;
    int32_t neighbour_type;
    int32_t neighbour_bonus;
    CellType neighbour_cell;
    bool found;
};
void PrintTo(const BonusRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusRules : public ::testing::TestWithParam<BonusRuleCase> {};

// One bonus on a board of holes with one neighbour to its right.
TEST_P(BonusRules, PairUpByTheirOwnRules) {
    const BonusRuleCase& c = GetParam();
    BoardCells cells = MakeCells({"x. x. x.", "x. x. x.", "x. x. x."});
    const int32_t type = c.bonus == bonus_code::colour_bomb ? element_code::colour_bomb : 3;
    Put(cells, {1, 1}, type, c.bonus, c.own_cell);
    Put(cells, {2, 1}, c.neighbour_type, c.neighbour_bonus, c.neighbour_cell);

    const std::optional<PossibleMove> move = CheckPosibleTurn(cells, {1, 1}, type);
    ASSERT_EQ(move.has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(move->static_els, (std::vector<GridPos>{GridPos{2, 1}}));
        EXPECT_EQ(move->moved_els, (GridPos{1, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, BonusRules,
    ::testing::Values(
        BonusRuleCase{"colour_bomb_next_to_a_colour_on_ice", 4, CellType::open, 1, 0, CellType::ice, true},
        BonusRuleCase{"colour_bomb_next_to_a_bomb", 4, CellType::ice, 5, 3, CellType::open, true},
        // The board exchanges a colour bomb and a box or a fruit as plain elements, and takes the swap back.
        BonusRuleCase{"colour_bomb_next_to_a_box", 4, CellType::open, element_code::carton_box, 0,
                      CellType::open, false},
        BonusRuleCase{"colour_bomb_next_to_a_fruit_on_ice", 4, CellType::open, element_code::apple, 0,
                      CellType::ice, false},
        // The board swaps nothing out of wood.
        BonusRuleCase{"colour_bomb_in_wood", 4, CellType::wood_box, 1, 0, CellType::open, false},
        BonusRuleCase{"two_bombs_one_in_wood", 3, CellType::wood_ice, 5, 3, CellType::open, false},
        BonusRuleCase{"colour_bomb_next_to_wood_only", 4, CellType::open, 1, 0, CellType::wood_ice, false},
        BonusRuleCase{"two_row_bonuses", 1, CellType::open, 5, 1, CellType::open, true},
        BonusRuleCase{"row_next_to_column", 1, CellType::open, 5, 2, CellType::open, false},
        BonusRuleCase{"line_next_to_bomb", 2, CellType::open, 5, 3, CellType::open, false},
        BonusRuleCase{"two_bombs", 3, CellType::ice, 5, 3, CellType::open, true},
        BonusRuleCase{"bomb_next_to_a_plain_element", 3, CellType::open, 5, 0, CellType::open, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PossibleMoves, ABonusWithoutAPartnerStillHasItsLine) {
    // A row bonus of colour 2 next to a column bonus: no pair, but the line of its colour counts.
    BoardCells cells = BoxBoard();
    Put(cells, {3, 3}, 2, bonus_code::line_row);
    Put(cells, {4, 3}, 6, bonus_code::line_column);
    Put(cells, {5, 3}, 2);
    Put(cells, {6, 3}, 2);
    const std::optional<PossibleMove> move = CheckPosibleTurn(cells, {3, 3}, 2);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->static_els, (std::vector<GridPos>{{5, 3}, {6, 3}}));
}

TEST(PossibleMoves, TheBoardSearchTakesEachElementOnceAndNeverBoxesOrFruit) {
    // Bottom row "1 1 2 1": the right-hand 1 moves left (pattern 5); the 2 can move into neither line.
    // The colour bomb between a fruit and boxes has nothing to go off with; the colour bomb on the right
    // pairs with the 3 below it; the fruit and the boxes move nothing.
    BoardCells cells = MakeCells({"C * B *", "B B 3 3", "1 1 2 1"});
    Put(cells, {1, 2}, element_code::colour_bomb, bonus_code::colour_bomb);
    Put(cells, {3, 2}, element_code::colour_bomb, bonus_code::colour_bomb);
    std::vector<PossibleMove> found;
    FindPossibleMoves(cells, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].moved_els, (GridPos{3, 0}));
    EXPECT_EQ(found[0].static_els, (std::vector<GridPos>{{1, 0}, {0, 0}}));
    EXPECT_EQ(found[1].moved_els, (GridPos{3, 2}));
    EXPECT_EQ(found[1].type, element_code::colour_bomb);
    EXPECT_EQ(found[1].static_els, (std::vector<GridPos>{GridPos{3, 1}}));
    EXPECT_TRUE(HasPossibleMove(cells));

    Put(cells, {3, 1}, element_code::cherry);
    FindPossibleMoves(cells, found);
    ASSERT_EQ(found.size(), 1u) << "the right-hand bomb between a box and a fruit has no move either";
    EXPECT_EQ(found[0].moved_els, (GridPos{3, 0}));

    FindPossibleMoves(MakeCells({"1 2", "2 1"}), found);
    EXPECT_TRUE(found.empty()) << "the list is emptied first";
}

} // namespace
} // namespace teatime
