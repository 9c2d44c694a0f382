// Two bonuses swapped together, and a colour bomb swapped with anything: which pairs go off where they
// stand, which cell leads, and what each combination clears.

#include "board/board_world.h"
#include "board/lighting.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// No line anywhere; the one move is the top row's right-hand 1 moving left. The pairs are swapped in
// row 2: (2,2) holds a 4 and (3,2) a 5, colours that make no line when exchanged.
std::vector<std::string> PairBoard(const char* cell_3_2 = "5") {
    return {"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4", std::string("2 3 4 ") + cell_3_2 + " 6 1",
            "4 5 6 1 2 3", "6 1 2 3 4 5"};
}

constexpr GridPos kFirst{2, 2};
constexpr GridPos kSecond{3, 2};

void MakeBonus(game_logic& g, GridPos at, int32_t bonus) {
    if (bonus == 0) {
        return;
    }
    const int32_t colour =
        bonus == bonus_code::colour_bomb ? element_code::colour_bomb : g.Cell(at.x, at.y).element->type;
    g.GenerateBonusElements(Bonuse{at.x, at.y, colour, bonus}, false, false);
}

std::set<std::pair<int, int>> EmptyCells(const game_logic& g) {
    std::set<std::pair<int, int>> empty;
    for (const FieldCell& c : g.Cells().cells) {
        if (!c.element) {
            empty.insert({c.x, c.y});
        }
    }
    return empty;
}

// The cells a combination clears around its leading cell on the 6 by 6 board.
std::set<std::pair<int, int>> Area(int32_t kind, GridPos lead) {
    std::set<std::pair<int, int>> area;
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
            const bool in = (kind == 6 && std::hypot(x - lead.x, y - lead.y) < 2.5) ||
                            (kind == 7 && (y == lead.y || x == lead.x)) ||
                            (kind == 9 && (std::abs(x - lead.x) <= 1 || std::abs(y - lead.y) <= 1));
            if (in) {
                area.insert({x, y});
            }
        }
    }
    return area;
}

struct PairCase {
    int32_t first;  // bonus type of the element the player presses
    int32_t second; // bonus type of the one it is dragged onto
    int32_t kind;   // the combination that goes off, 0 for an ordinary swap
    char lead;      // 'f' or 's': the cell at the centre of the combination
    const char* cell_3_2 = "5";
};
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.first << "+" << c.second << (c.cell_3_2[0] != '5' ? c.cell_3_2 : "");
}

class SwapTable : public ::testing::TestWithParam<PairCase> {};

TEST_P(SwapTable, PairsGoOffWhereTheyStand) {
    const PairCase& c = GetParam();
    BoardWorld w;
    w.Play(MakeLevel(PairBoard(c.cell_3_2)));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    MakeBonus(g, kFirst, c.first);
    MakeBonus(g, kSecond, c.second);
    const auto first_element = g.Cell(kFirst.x, kFirst.y).element;

    w.Drag(kFirst, kSecond);

    const int32_t score = w.reports().Total(GoalType::score);
    if (c.kind == 0) {
        EXPECT_EQ(score, 0);
        EXPECT_TRUE(EmptyCells(g).empty());
        EXPECT_EQ(w.reports().steps_spent, 0);
        return;
    }
    EXPECT_EQ(w.reports().steps_spent, 0) << "a pair that goes off spends no step";
    const GridPos lead = c.lead == 'f' ? kFirst : kSecond;
    switch (c.kind) {
    case 4:
    case 5:
        EXPECT_EQ(score, 1000);
        EXPECT_EQ(g.State(), TurnState::bonus);
        EXPECT_EQ(g.Cell(kFirst.x, kFirst.y).element, first_element) << "nothing is swapped";
        break;
    case 8:
        EXPECT_EQ(score, 500);
        EXPECT_EQ(g.State(), TurnState::bonus);
        break;
    default:
        EXPECT_EQ(score, 400);
        EXPECT_EQ(EmptyCells(g), Area(c.kind, lead));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, SwapTable,
    ::testing::Values(PairCase{0, 0, 0, 'f'}, PairCase{0, 1, 0, 'f'}, PairCase{0, 2, 0, 'f'},
                      PairCase{0, 3, 0, 'f'}, PairCase{0, 4, 4, 's'}, PairCase{1, 0, 0, 'f'},
                      PairCase{1, 1, 7, 'f'}, PairCase{1, 2, 7, 'f'}, PairCase{1, 3, 9, 'f'},
                      PairCase{1, 4, 8, 's'}, PairCase{2, 0, 0, 'f'}, PairCase{2, 1, 7, 's'},
                      PairCase{2, 2, 7, 's'}, PairCase{2, 3, 9, 'f'}, PairCase{2, 4, 8, 's'},
                      PairCase{3, 0, 0, 'f'}, PairCase{3, 1, 9, 's'}, PairCase{3, 2, 9, 's'},
                      PairCase{3, 3, 6, 's'}, PairCase{3, 4, 8, 's'}, PairCase{4, 0, 4, 'f'},
                      PairCase{4, 1, 8, 'f'}, PairCase{4, 2, 8, 'f'}, PairCase{4, 3, 8, 'f'},
                      PairCase{4, 4, 5, 's'}, PairCase{4, 0, 0, 'f', "B"}, PairCase{4, 0, 0, 'f', "C"}),
    [](const auto& info) {
        const PairCase& c = info.param;
        std::string name = std::to_string(c.first) + "_with_" + std::to_string(c.second);
        if (c.cell_3_2[0] == 'B') {
            name += "_box";
        } else if (c.cell_3_2[0] == 'C') {
            name += "_fruit";
        }
        return name;
    });

// At the board's edge the wide combinations keep to the cells that exist.
TEST(BonusPairs, CombinationsAtTheCornerClearOnlyWhatExists) {
    for (const auto& [first, second, kind] : {std::tuple{3, 3, 6}, std::tuple{2, 3, 9}}) {
        BoardWorld w;
        w.Play(MakeLevel(PairBoard()));
        ASSERT_TRUE(w.Settle());
        game_logic& g = w.logic();
        MakeBonus(g, {0, 0}, first);
        MakeBonus(g, {0, 1}, second);
        w.Drag({0, 0}, {0, 1});
        // Two bombs: around the second cell; a line with a bomb: around the line bonus.
        const GridPos lead = kind == 6 ? GridPos{0, 1} : GridPos{0, 0};
        EXPECT_EQ(EmptyCells(g), Area(kind, lead)) << "kind " << kind;
        EXPECT_EQ(w.reports().Total(GoalType::score), 400);
        EXPECT_TRUE(w.Settle()) << "the board refills and the turn returns";
    }
}

} // namespace
} // namespace teatime
