#include "board/board_fixture.h"
#include "board/line_search.h"

#include <gtest/gtest.h>

#include <ostream>

namespace teatime {

void PrintTo(const GridPos& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << ")";
}

bool operator==(const Bonuse& a, const Bonuse& b) {
    return a.x == b.x && a.y == b.y && a.element_type == b.element_type && a.bonus_type == b.bonus_type;
}
void PrintTo(const Bonuse& b, std::ostream* os) {
    *os << "bonus " << b.bonus_type << " of " << b.element_type << " at (" << b.x << "," << b.y << ")";
}

namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> board;
    SwapCells swap;
    std::vector<LineGroup> groups;
    std::vector<Bonuse> bonuses;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineSearchTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineSearchTable, FindsGroupsInScanOrderAndPlansBonuses) {
    const LineCase& c = GetParam();
    const BoardCells cells = test::MakeCells(c.board);
    line_search search;
    LineGroups found;
    search.Find(cells, found);
    std::vector<LineGroup> groups(found.begin(), found.end());
    EXPECT_EQ(groups, c.groups);

    // Searching only the rows and columns the lines run along finds the same groups in the same order.
    std::vector<uint8_t> rows(static_cast<size_t>(cells.height), 0);
    std::vector<uint8_t> columns(static_cast<size_t>(cells.width), 0);
    for (const LineGroup& group : c.groups) {
        for (const GridPos p : group) {
            rows[static_cast<size_t>(p.y)] = 1;
            columns[static_cast<size_t>(p.x)] = 1;
        }
    }
    LineGroups within;
    search.FindIn(cells, rows, columns, within);
    EXPECT_EQ(std::vector<LineGroup>(within.begin(), within.end()), c.groups);

    std::vector<Bonuse> bonuses;
    CheckHaveBonuses(found, cells, c.swap, bonuses);
    EXPECT_EQ(bonuses, c.bonuses);
}

// pXY is the grid position (X, Y).
constexpr GridPos p00{0, 0}, p10{1, 0}, p20{2, 0}, p30{3, 0}, p40{4, 0}, p50{5, 0};
constexpr GridPos p01{0, 1}, p11{1, 1}, p02{0, 2}, p12{1, 2}, p22{2, 2}, p32{3, 2};
constexpr GridPos p03{0, 3}, p04{0, 4};

INSTANTIATE_TEST_SUITE_P(
    Board, LineSearchTable,
    ::testing::Values(
        LineCase{"three_in_a_row_leaves_nothing", {"2 3 4 5", "1 1 1 2"}, {}, {{p00, p10, p20}}, {}},
        LineCase{"vertical_four_after_cascade_goes_to_bottom_cell",
                 {"3 2", "3 1", "3 2", "3 1", "4 2"},
                 {},
                 {{p01, p02, p03, p04}},
                 {{0, 1, 3, bonus_code::line_row}}},
        LineCase{"vertical_four_after_swap_goes_to_swapped_cell",
                 {"3 2", "3 1", "3 2", "3 1", "4 2"},
                 {GridPos{1, 3}, GridPos{0, 3}},
                 {{p01, p02, p03, p04}},
                 {{0, 3, 3, bonus_code::line_row}}},
        LineCase{"horizontal_four_clears_a_column",
                 {"1 2 1 2 6", "5 5 5 5 6"},
                 {},
                 {{p00, p10, p20, p30}},
                 {{0, 0, 5, bonus_code::line_column}}},
        LineCase{"horizontal_four_prefers_the_second_swapped_cell",
                 {"1 2 1 2 6", "5 5 5 5 6"},
                 {GridPos{4, 1}, GridPos{2, 0}},
                 {{p00, p10, p20, p30}},
                 {{2, 0, 5, bonus_code::line_column}}},
        LineCase{"straight_five_makes_a_colour_bomb",
                 {"1 2 1 2 1 2", "4 4 4 4 4 2"},
                 {},
                 {{p00, p10, p20, p30, p40}},
                 {{0, 0, element_code::colour_bomb, bonus_code::colour_bomb}}},
        LineCase{"straight_six_makes_a_bomb",
                 {"1 2 1 2 1 2", "4 4 4 4 4 4"},
                 {},
                 {{p00, p10, p20, p30, p40, p50}},
                 {{0, 0, 4, bonus_code::bomb}}},
        LineCase{"l_shape_joins_into_one_group_and_makes_a_bomb",
                 {"6 1 2", "6 2 1", "6 6 6"},
                 {},
                 {{p00, p10, p20, p00, p01, p02}},
                 {{0, 0, 6, bonus_code::bomb}}},
        LineCase{"t_shape_bomb_goes_to_swapped_cell",
                 {"1 6 2", "2 6 1", "6 6 6"},
                 {GridPos{1, 2}, GridPos{1, 3}},
                 {{p00, p10, p20, p10, p11, p12}},
                 {{1, 2, 6, bonus_code::bomb}}},
        LineCase{"four_crossed_by_three_makes_one_bomb",
                 {"1 3 2 1", "2 3 1 2", "3 3 3 3"},
                 {},
                 {{p00, p10, p20, p30, p10, p11, p12}},
                 {{0, 0, 3, bonus_code::bomb}}},
        LineCase{"vertical_run_joins_only_the_lower_of_two_rows",
                 {"2 2 2", "1 2 3", "2 2 2"},
                 {},
                 {{p00, p10, p20, p10, p11, p12}, {p02, p12, p22}},
                 {{0, 0, 2, bonus_code::bomb}}},
        LineCase{"rows_bottom_up_come_before_unjoined_columns",
                 {"2 3 5 1", "4 1 1 1", "4 3 6 2", "4 5 5 2"},
                 {},
                 {{p12, p22, p32}, {p00, p01, p02}},
                 {}},
        LineCase{"boxes_and_fruit_break_runs_but_wood_does_not",
                 {"1 1 B 1 1", "2 2 C 2 2", "3 w3 3 4 5"},
                 {},
                 {{p00, p10, p20}},
                 {}},
        LineCase{"three_colour_bombs_match_like_a_colour", {"1 2 3", "* * *"}, {}, {{p00, p10, p20}}, {}},
        LineCase{"empty_cells_break_runs", {"1 1 x. 1", "2 3 2 3"}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A swap on a board without lines: searching only the swap's rows and columns finds the same groups,
// in the same order, as a search of the whole board, for every swap of every pair of neighbours.
TEST(LineSearch, ASwapsRowsAndColumnsHoldEveryLineItMakes) {
    const std::vector<std::vector<std::string>> boards{
        {"1 2 1 3 3", "2 1 2 4 3", "1 2 1 3 4", "3 1 3 4 4", "3 3 1 2 2"},
        {"1 2 2 B 2", "2 1 1 2 1", "x. 1 2 1 3", "1 2 1 C 3", "2 1 2 3 1"},
        {"4 4 1 4 4", "1 2 4 2 1", "4 4 1 4 4", "2 1 4 1 2"},
    };
    line_search search;
    LineGroups whole;
    LineGroups through;
    int swaps_with_lines = 0;
    int swaps_with_two_groups = 0;
    int crossings = 0;
    for (const auto& rows : boards) {
        BoardCells cells = test::MakeCells(rows);
        search.Find(cells, whole);
        ASSERT_TRUE(whole.empty()) << rows.front() << ": the board starts without lines";
        for (int32_t x = 0; x < cells.width; ++x) {
            for (int32_t y = 0; y < cells.height; ++y) {
                for (const GridPos d : {GridPos{1, 0}, GridPos{0, 1}}) {
                    const GridPos a{x, y};
                    const GridPos b{x + d.x, y + d.y};
                    if (!cells.contains(b.x, b.y)) {
                        continue;
                    }
                    std::swap(cells.at(a.x, a.y).element, cells.at(b.x, b.y).element);
                    search.Find(cells, whole);
                    search.FindThrough(cells, a, b, through);
                    std::swap(cells.at(a.x, a.y).element, cells.at(b.x, b.y).element);
                    EXPECT_EQ(std::vector<LineGroup>(through.begin(), through.end()),
                              std::vector<LineGroup>(whole.begin(), whole.end()))
                        << rows.front() << ", swap (" << a.x << "," << a.y << ") with (" << b.x << "," << b.y << ")";
                    swaps_with_lines += whole.empty() ? 0 : 1;
                    swaps_with_two_groups += whole.size() >= 2 ? 1 : 0;
                    for (const LineGroup& g : whole) {
                        crossings += g.size() >= 5 ? 1 : 0;
                    }
                }
            }
        }
    }
    // The boards hold the cases that matter: lines from either cell, two at once, crossings.
    EXPECT_GE(swaps_with_lines, 10);
    EXPECT_GE(swaps_with_two_groups, 2);
    EXPECT_GE(crossings, 2);
}

} // namespace
} // namespace teatime
