// The reshuffle on the bare board model: a settled board without a move regrows its plain elements, keeps
// everything else where it stands, and hands the player a board with a move and no ready line.

#include "board/board_model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace teatime {
namespace {

using test::ModelFixture;

// Colours on diagonals: no swap makes a line. Around them a hole, ice, a wood box, a cookie, a carton box
// and a cherry; a row bonus is placed at (1,1).
const std::vector<std::string> kStuckBoard = {"x. 2 3 4 5", "2 i3 4 5 6", "3 4 w5 6 C", "4 5 6 c. 2",
                                              "B 6 1 2 3"};
constexpr GridPos kBonus{1, 1};
// The elements that are no plain colour in an open or ice cell: the wood box's, the box, the cherry, the
// bonus.
constexpr std::array<GridPos, 4> kKept = {GridPos{2, 2}, GridPos{0, 0}, GridPos{4, 2}, kBonus};

std::vector<CellType> TypesOf(const board_model& model) {
    std::vector<CellType> types;
    for (const FieldCell& c : model.Cells().cells) {
        types.push_back(c.type);
    }
    return types;
}

TEST(BoardModelReshuffle, ABoardWithoutAMoveIsRegrownAroundWhatItKeepsAndLeftWithAMoveAndNoLine) {
    // The new colours are drawn at random: some draws make ready lines, which are cleared (with whatever
    // they hit) before the player moves; the others hand the board over as it was regrown.
    int with_lines = 0;
    int without_lines = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ModelFixture f(kStuckBoard, 6, seed);
        f.model.PlaceBonus(Bonuse{kBonus.x, kBonus.y, element_code::violet, bonus_code::line_row}, false,
                           false);
        f.model.CountPresetFruit();
        ASSERT_EQ(f.model.CheckPossibleTurns(), 0) << "the board must start without a move";
        ASSERT_TRUE(f.model.CheckDoubles(false).empty());
        const std::vector<CellType> types = TypesOf(f.model);
        std::vector<const FieldElement*> kept;
        for (const GridPos at : kKept) {
            kept.push_back(f.model.Cell(at).element.get());
        }
        f.events.log.clear();

        // The settling pass finds no move: the board reshuffles.
        f.model.SetState(TurnState::filling);
        f.TurnFrame();
        ASSERT_EQ(f.model.State(), TurnState::renew);
        EXPECT_EQ(std::count(f.log_lines.begin(), f.log_lines.end(), "RenewField"), 1);
        int frames = 0;
        while (f.model.State() == TurnState::renew && frames < 600) {
            f.TurnFrame();
            ++frames;
        }
        ASSERT_NE(f.model.State(), TurnState::renew) << "the reshuffle ends";
        if (f.model.State() == TurnState::wait_turn) {
            ++without_lines;
            EXPECT_EQ(TypesOf(f.model), types) << "every obstacle stands";
            for (size_t i = 0; i < kKept.size(); ++i) {
                EXPECT_EQ(f.model.Cell(kKept[i]).element.get(), kept[i]) << "kept element " << i;
            }
            EXPECT_EQ(std::count_if(f.events.log.begin(), f.events.log.end(),
                                    [](const std::string& l) { return l.rfind("remove ", 0) == 0; }),
                      25 - 4 - 2)
                << "every plain colour went: the board less the kept four, the hole and the cookie";
        } else {
            ++with_lines;
            EXPECT_EQ(f.model.State(), TurnState::wait) << "the cascade of the ready lines takes over";
            while (f.model.State() != TurnState::wait_turn && frames < 1800) {
                f.TurnFrame();
                ++frames;
            }
            ASSERT_EQ(f.model.State(), TurnState::wait_turn);
        }
        // As the player gets the board back.
        EXPECT_GT(f.model.CheckPossibleTurns(), 0) << "with a move";
        EXPECT_TRUE(f.model.CheckDoubles(false).empty()) << "and no ready line";
        EXPECT_EQ(f.model.Cell(GridPos{0, 4}).type, CellType::hole);
        for (const FieldCell& c : f.model.Cells().cells) {
            if (c.type == CellType::open || c.type == CellType::ice) {
                EXPECT_TRUE(c.element) << "(" << c.x << "," << c.y << ") is filled";
            }
        }
    }
    EXPECT_GT(with_lines, 0) << "no draw made a ready line: the cascade after a reshuffle went untested";
    EXPECT_GT(without_lines, 0) << "every draw made a ready line: the reshuffle's own result went untested";
}

// Colours on diagonals again, a colour bomb in the top-left corner between a box and a cherry, and one in
// a wood box in the bottom-right corner between plain colours.
const std::vector<std::string> kBombsWithoutPartners = {"* B 3 4 5", "C 3 4 5 6", "3 4 5 6 1", "4 5 6 1 2",
                                                        "5 6 1 2 w*"};
constexpr GridPos kFreeBomb{0, 4};
constexpr GridPos kBox{1, 4};
constexpr GridPos kWoodBomb{4, 0};

TEST(BoardModelReshuffle, ColourBombsThatCanOnlyBeSwappedWithABoxOrFruitOrNotAtAllAreNoMove) {
    ModelFixture f(kBombsWithoutPartners);
    for (const GridPos at : {kFreeBomb, kWoodBomb}) {
        f.model.PlaceBonus(Bonuse{at.x, at.y, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    }
    ASSERT_TRUE(f.model.CheckDoubles(false).empty());
    EXPECT_EQ(f.model.CheckPossibleTurns(), 0);
    const FieldElement* bomb = f.model.Cell(kFreeBomb).element.get();
    const FieldElement* box = f.model.Cell(kBox).element.get();

    // What the board makes of those swaps: nothing comes out of wood, and the bomb and the box are
    // exchanged as plain elements, make no line and go back, costing no step.
    f.model.SetState(TurnState::wait_turn);
    EXPECT_FALSE(f.model.Swap(kWoodBomb, GridPos{3, 0}));
    ASSERT_TRUE(f.model.Swap(kFreeBomb, kBox));
    int frames = 0;
    while (f.model.State() != TurnState::renew && frames < 600) {
        f.TurnFrame();
        ++frames;
    }
    EXPECT_EQ(f.model.Cell(kFreeBomb).element.get(), bomb);
    EXPECT_EQ(f.model.Cell(kBox).element.get(), box);
    EXPECT_EQ(f.events.steps_used, 0);
    EXPECT_EQ(f.events.killed, 0) << "no bomb went off";
    // Settled after the swap back, the board has no move left and reshuffles rather than wait for one.
    ASSERT_EQ(f.model.State(), TurnState::renew);
    EXPECT_EQ(std::count(f.log_lines.begin(), f.log_lines.end(), "RenewField"), 1);
}

} // namespace
} // namespace teatime
