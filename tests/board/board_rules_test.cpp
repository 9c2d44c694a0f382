/*
 * Checks the rules for falling, for fruit leaving and for blots growing as functions of a set of
 * cells, with no frames or scene involved. Boards are spelled as strings, top row first, with y 0
 * at the bottom, and MakeCells turns them into cells. The two tables ask a rule about one position
 * and compare its optional answer with the stored one, where an empty answer means that nothing
 * happens. The fruit rule answers yes or no and is checked directly.
 */
#include "board/board_fixture.h"
#include "board/board_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace teatime {
namespace {

// The move is an offset from the starting cell, not a target: {0, -2} means two cells down. The
// name becomes part of the test's name, so it must be unique in its table and made of letters,
// digits and underscores.
struct MoveCase {
    const char* name;
    std::vector<std::string> board;
    GridPos from;
    std::optional<GridPos> move;
};
// GoogleTest finds this overload through the namespace of the type and prints the name in place of
// raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class FallDirectionTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FallDirectionTable, ChoosesStraightThenRightThenLeft) {
    const MoveCase& c = GetParam();
    const BoardCells cells = test::MakeCells(c.board);
    const std::optional<GridPos> move = FallDirection(cells, c.from);
    // Ends the test on a mismatch, so the stored move is not dereferenced below when it is empty.
    ASSERT_EQ(move.has_value(), c.move.has_value());
    // The settling pass asks MayFall first and looks no further when it says no.
    EXPECT_TRUE(!move || MayFall(cells, c.from)) << "a move that MayFall rules out";
    if (move) {
        EXPECT_EQ(move->x, c.move->x);
        EXPECT_EQ(move->y, c.move->y);
    }
}

// A slide needs a target that its own column will not fill. With a 1 at (0, 1) above a cookie, the
// empty cell (1, 0) is taken if a cookie or locked wood stands over it, but left alone if a 2 or
// an empty top cell does.
INSTANTIATE_TEST_SUITE_P(
    Board, FallDirectionTable,
    ::testing::Values(
        MoveCase{"one_cell_down", {"1", "."}, {0, 1}, GridPos{0, -1}},
        MoveCase{"bottom_row_stays", {"1"}, {0, 0}, std::nullopt},
        MoveCase{"onto_an_element_stays", {"1", "2"}, {0, 1}, std::nullopt},
        MoveCase{"over_one_hole_in_one_move", {"1", "x.", "."}, {0, 2}, GridPos{0, -2}},
        MoveCase{"over_holes_and_a_blot_among_them", {"1", "x.", "b.", "i."}, {0, 3}, GridPos{0, -3}},
        MoveCase{"not_onto_a_blot", {"1", "b.", "."}, {0, 2}, std::nullopt},
        MoveCase{"holes_down_to_a_cookie_stop_it", {"1", "x.", "c."}, {0, 2}, std::nullopt},
        MoveCase{"holes_down_to_the_edge_stop_it", {"1", "x."}, {0, 1}, std::nullopt},
        MoveCase{"holes_down_to_an_element_stop_it", {"1", "x.", "2"}, {0, 2}, std::nullopt},
        MoveCase{"slides_right_past_a_cookie", {"1 c.", "c. ."}, {0, 1}, GridPos{1, -1}},
        MoveCase{"no_slide_into_a_cell_its_column_fills", {"1 2", "c. ."}, {0, 1}, std::nullopt},
        MoveCase{"no_slide_when_the_column_is_fed_from_the_top", {"1 .", "c. ."}, {0, 1}, std::nullopt},
        MoveCase{"slides_left_when_the_right_is_fed", {"c. 1 2", ". c. ."}, {1, 1}, GridPos{-1, -1}},
        MoveCase{"refills_under_a_wood_box_diagonally", {"1 w2", "c. ."}, {0, 1}, GridPos{1, -1}},
        MoveCase{"no_slide_into_an_obstacle", {"1 c.", "c. w."}, {0, 1}, std::nullopt},
        MoveCase{"slides_right_off_an_element_at_the_left_edge", {"1 c.", "3 ."}, {0, 1}, GridPos{1, -1}},
        MoveCase{"slides_left_off_an_element_at_the_right_edge", {"c. 1", ". 3"}, {1, 1}, GridPos{-1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FruitCanDrop, LeavesFromTheBottomRowOrAboveOnlyHoles) {
    EXPECT_TRUE(FruitCanDrop(test::MakeCells({"C"}), {0, 0}));
    EXPECT_TRUE(FruitCanDrop(test::MakeCells({"A", "x.", "x."}), {0, 2}));
    // The empty cell at the bottom can still take the fruit, so holes directly below are not
    // enough.
    EXPECT_FALSE(FruitCanDrop(test::MakeCells({"A", "x.", "."}), {0, 2}));
    EXPECT_FALSE(FruitCanDrop(test::MakeCells({"A", "."}), {0, 1}));
}

// Unlike the move above, the target is a position on the board and not an offset.
struct BlotCase {
    const char* name;
    std::vector<std::string> board;
    GridPos blot;
    std::optional<GridPos> target;
};
void PrintTo(const BlotCase& c, std::ostream* os) {
    *os << c.name;
}

class BlotTargetTable : public ::testing::TestWithParam<BlotCase> {};

TEST_P(BlotTargetTable, GrowsIntoTheFirstCapturableNeighbour) {
    const BlotCase& c = GetParam();
    const std::optional<GridPos> target = BlotCaptureTarget(test::MakeCells(c.board), c.blot);
    ASSERT_EQ(target.has_value(), c.target.has_value());
    if (target) {
        EXPECT_EQ(*target, *c.target);
    }
}

// The order is left, below, above, right, and the rows close the earlier choices one after the
// other. In then_above the left and lower cells are holes, so (1, 2) wins over the 2 on the right.
INSTANTIATE_TEST_SUITE_P(
    Board, BlotTargetTable,
    ::testing::Values(BlotCase{"left_first", {"5 2 6", "1 b. 2", "4 3 4"}, {1, 1}, GridPos{0, 1}},
                      BlotCase{"then_below", {"x. 4 x.", "x. b. 2", ". 3 ."}, {1, 1}, GridPos{1, 0}},
                      BlotCase{"then_above", {"x. 4 x.", "x. b. 2", ". x. ."}, {1, 1}, GridPos{1, 2}},
                      BlotCase{"then_right", {"x. x. x.", "c. b. i2", ". x. ."}, {1, 1}, GridPos{2, 1}},
                      BlotCase{"boxes_are_taken", {"B b."}, {1, 0}, GridPos{0, 0}},
                      BlotCase{"not_diagonally", {"1 . .", ". b. ."}, {1, 0}, std::nullopt},
                      BlotCase{"not_fruit_wood_or_empty_cells", {"W1 b. C", ". x. ."}, {1, 1}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace teatime
