// Bonuses on the bare board model, without a scene: every pair of bonus kinds swapped together (what goes
// off, what it clears, the steps it spends), and the colour bomb's conversion of a colour into bonuses.

#include "board/board_model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace teatime {
namespace {

using test::MakeLevel;
using test::ModelFixture;

// No line anywhere on this 6 by 6 board. The pairs are swapped in row 2: (2,2) holds a 4 and (3,2) a 5,
// colours that make no line when exchanged.
const std::vector<std::string> kPairBoard = {"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4",
                                             "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"};
constexpr GridPos kFirst{2, 2};
constexpr GridPos kSecond{3, 2};
constexpr int32_t kSize = 6;

using Cells = std::set<std::pair<int32_t, int32_t>>;

Cells EmptyCells(const board_model& model) {
    Cells empty;
    for (const FieldCell& c : model.Cells().cells) {
        if (!c.element) {
            empty.insert({c.x, c.y});
        }
    }
    return empty;
}

Cells CellsWhere(const std::function<bool(int32_t, int32_t)>& in) {
    Cells cells;
    for (int32_t x = 0; x < kSize; ++x) {
        for (int32_t y = 0; y < kSize; ++y) {
            if (in(x, y)) {
                cells.insert({x, y});
            }
        }
    }
    return cells;
}

Cells OfColour(const board_model& model, int32_t colour) {
    return CellsWhere([&](int32_t x, int32_t y) {
        const FieldCell& c = model.Cell(GridPos{x, y});
        return c.element && c.element->type == colour;
    });
}

// What a pair clears, seen from the board before it goes off.
enum class Clears {
    nothing, // an ordinary swap: over and back
    row_and_column,
    three_rows_and_columns,
    wide_circle, // the cells nearer than 2.5
    colour,      // every element of the other's colour, and the bomb
    everything,
    converted, // every element of the other's colour, turned into its bonus and fired, and the bomb
};

struct PairCase {
    const char* name;
    int32_t first;  // bonus of the element pressed
    int32_t second; // bonus of the element it is swapped onto
    Clears clears;
    GridPos centre; // the cell the combination is centred on
};

class BonusPairOnTheModel : public ::testing::TestWithParam<PairCase> {};

void MakeBonus(board_model& model, GridPos at, int32_t bonus) {
    if (bonus == bonus_code::none) {
        return;
    }
    const int32_t type =
        bonus == bonus_code::colour_bomb ? element_code::colour_bomb : model.Cell(at).element->type;
    model.PlaceBonus(Bonuse{at.x, at.y, type, bonus}, false, false);
}

TEST_P(BonusPairOnTheModel, GoesOffWhereItStandsAndClearsItsArea) {
    const PairCase& c = GetParam();
    ModelFixture f(kPairBoard);
    MakeBonus(f.model, kFirst, c.first);
    MakeBonus(f.model, kSecond, c.second);
    // The colour a colour bomb takes is its partner's: read before the swap.
    const GridPos partner = c.first == bonus_code::colour_bomb ? kSecond : kFirst;
    const int32_t partner_colour = f.model.Cell(partner).element->type;
    const Cells of_colour = OfColour(f.model, partner_colour);
    f.model.SetState(TurnState::wait_turn);

    ASSERT_TRUE(f.model.Swap(kFirst, kSecond));
    if (c.clears == Clears::nothing) {
        for (int frame = 0; frame < 60 && f.model.State() != TurnState::wait_turn; ++frame) {
            f.TurnFrame();
        }
    } else {
        // Until the board starts to fill, what is empty is what the pair cleared: the frames stop as the
        // fill wait ends, before anything drops in.
        for (int frame = 0; frame < 600; ++frame) {
            f.model.AdvanceClock(test::kFrame);
            if (f.model.State() == TurnState::filling) {
                break;
            }
            f.model.BeginFrame();
            f.model.SettleFrame();
            f.model.StepMoves(test::kFrame);
        }
        EXPECT_EQ(f.model.State(), TurnState::filling);
    }
    EXPECT_EQ(f.events.steps_used, 0) << "a pair that goes off, or a swap that goes back, spends no step";

    const GridPos m = c.centre;
    Cells want;
    switch (c.clears) {
    case Clears::nothing:
        EXPECT_EQ(f.model.State(), TurnState::wait_turn);
        break;
    case Clears::row_and_column:
        want = CellsWhere([&](int32_t x, int32_t y) { return x == m.x || y == m.y; });
        break;
    case Clears::three_rows_and_columns:
        want = CellsWhere(
            [&](int32_t x, int32_t y) { return std::abs(x - m.x) <= 1 || std::abs(y - m.y) <= 1; });
        break;
    case Clears::wide_circle:
        want = CellsWhere([&](int32_t x, int32_t y) { return std::hypot(x - m.x, y - m.y) < 2.5; });
        break;
    case Clears::colour:
        want = of_colour;
        want.insert({m.x, m.y});
        break;
    case Clears::everything:
        want = CellsWhere([](int32_t, int32_t) { return true; });
        break;
    case Clears::converted:
        EXPECT_EQ(f.events.repainted, static_cast<int>(of_colour.size()))
            << "every element of the partner's colour became a bonus of its kind";
        for (const auto& cell : of_colour) {
            EXPECT_FALSE(f.model.Cell(GridPos{cell.first, cell.second}).element)
                << "converted (" << cell.first << "," << cell.second << ") went off";
        }
        EXPECT_FALSE(f.model.Cell(m).element) << "the colour bomb is used up with its pair";
        break;
    }
    if (c.clears != Clears::converted) {
        EXPECT_EQ(EmptyCells(f.model), want);
    }
    for (const FieldCell& cell : f.model.Cells().cells) {
        if (cell.element) {
            EXPECT_NE(cell.element->type, element_code::colour_bomb)
                << "no colour bomb is left behind at (" << cell.x << "," << cell.y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, BonusPairOnTheModel,
    ::testing::Values(PairCase{"plain_with_row", 0, 1, Clears::nothing, kFirst},
                      PairCase{"bomb_with_plain", 3, 0, Clears::nothing, kFirst},
                      PairCase{"row_with_row", 1, 1, Clears::row_and_column, kFirst},
                      PairCase{"column_with_row", 2, 1, Clears::row_and_column, kSecond},
                      PairCase{"column_with_column", 2, 2, Clears::row_and_column, kSecond},
                      PairCase{"row_with_bomb", 1, 3, Clears::three_rows_and_columns, kFirst},
                      PairCase{"bomb_with_column", 3, 2, Clears::three_rows_and_columns, kSecond},
                      PairCase{"bomb_with_bomb", 3, 3, Clears::wide_circle, kSecond},
                      PairCase{"plain_with_colour_bomb", 0, 4, Clears::colour, kSecond},
                      PairCase{"colour_bomb_with_plain", 4, 0, Clears::colour, kFirst},
                      PairCase{"colour_bomb_with_colour_bomb", 4, 4, Clears::everything, kSecond},
                      PairCase{"row_with_colour_bomb", 1, 4, Clears::converted, kSecond},
                      PairCase{"colour_bomb_with_column", 4, 2, Clears::converted, kFirst},
                      // No converted column passes the bomb's own cell.
                      PairCase{"column_with_colour_bomb", 2, 4, Clears::converted, kSecond},
                      PairCase{"bomb_with_colour_bomb", 3, 4, Clears::converted, kSecond}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace teatime
