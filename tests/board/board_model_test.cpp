// The board model alone, without a scene: turn state names, how elements fall, drop in and leave, frame by
// frame, and what the model tells its view.

#include "board/board_fixture.h"
#include "board/board_model.h"
#include "board/board_model_fixture.h"
#include "board/board_rules.h"
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace teatime {
namespace {

using test::MakeLevel;

using test::kFrame;
using test::ModelFixture;
using test::recorder;

TEST(BoardModel, TurnStatesKeepTheirNames) {
    const std::vector<std::pair<TurnState, std::string>> names{
        {TurnState::wait, "wait"},
        {TurnState::wait_turn, "wait_turn"},
        {TurnState::filling, "filling"},
        {TurnState::bonus, "bonus"},
        {TurnState::renew, "renew"},
        {TurnState::wait_remove_boster, "wait_remove_boster"},
        {TurnState::wait_black_coockie, "wait_black_coockie"},
        {TurnState::wait_spawn_boosters, "wait_spawn_boosters"},
    };
    for (const auto& [state, name] : names) {
        EXPECT_EQ(TurnStateName(state), name);
        EXPECT_EQ(TurnStateNamed(name), state);
    }
    EXPECT_FALSE(TurnStateNamed("waiting").has_value());
}

TEST(BoardModel, ElementsFallIntoGapsByTheirRules) {
    struct Case {
        const char* what;
        std::vector<std::string> rows; // the bottom row's left cell is emptied
        std::vector<std::string> after;
        GridPos filler;    // the element that fills it
        GridPos direction; // and the direction of its move
    };
    const std::vector<Case> cases{
        {"straight down", {"3 4", "2 5", "1 6"}, {"0 4", "3 5", "2 6"}, {0, 1}, {0, -1}},
        {"over a hole in one move", {"3 4", "x. 5", "1 6"}, {"0 4", "0 5", "3 6"}, {0, 2}, {0, -2}},
        {"diagonally past a wood box", {"w3 4", "o. 5"}, {"3 0", "4 5"}, {1, 1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        ModelFixture f(c.rows);
        const int32_t h = f.model.Height();
        const std::shared_ptr<FieldElement> filler = f.model.Cell(c.filler).element;
        f.model.RemoveElement(GridPos{0, 0});
        ASSERT_GT(f.SettleFrames(), 0) << c.what;
        for (int32_t y = 0; y < h; ++y) {
            std::string row;
            for (int32_t x = 0; x < f.model.Width(); ++x) {
                row += (x > 0 ? " " : "") + std::to_string(f.TypeAt(x, y));
            }
            EXPECT_EQ(row, c.after[static_cast<size_t>(h - 1 - y)]) << c.what << ", row " << y;
        }
        ASSERT_TRUE(filler) << c.what;
        EXPECT_EQ(f.events.last_direction[filler->id], c.direction) << c.what;
        EXPECT_EQ(f.events.steps[filler->id], 5) << c.what << ": one move of five steps";
    }
}

// A settled board that changes between two settling passes (an element taken out, a cookie broken by a
// clear beside it, an element replaced, a cell edited) settles again from what it is now, wherever the
// change was.
TEST(BoardModel, ASettledBoardSeesEveryChangeBeforeTheNextPass) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::function<void(board_model&)> change;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"an element taken from below", {"3", "1"}, [](board_model& m) { m.RemoveElement(GridPos{0, 0}); },
         {"0", "3"}},
        {"a cell freed in the next column lets an element slide", {"3 w.", "1 5"},
         [](board_model& m) { m.RemoveElement(GridPos{1, 0}); }, {"0 0", "1 3"}},
        {"a cookie broken by a clear beside it no longer holds up the element above it", {"3 .", "c. 1"},
         [](board_model& m) { m.DestroyElement(GridPos{1, 0}); }, {"0 0", "3 0"}},
        {"a box taken out by the editor no longer holds the element above it", {"3", "w."},
         [](board_model& m) { m.EditCell(GridPos{0, 0}, CellType::open, 0); }, {"0", "3"}},
        {"an element replaced by a fruit in the bottom row", {"1"},
         [](board_model& m) {
             m.RemoveElement(GridPos{0, 0});
             m.AddElement(GridPos{0, 0}, element_code::apple, bonus_code::none, false, false);
         },
         {"0"}},
    };
    for (const Case& c : cases) {
        ModelFixture f(c.rows);
        ASSERT_EQ(f.SettleFrames(), 1) << c.what << ": the board is at rest before the change";
        c.change(f.model);
        EXPECT_FALSE(f.Frame()) << c.what << ": the change starts a move";
        ASSERT_GT(f.SettleFrames(), 0) << c.what;
        const int32_t h = f.model.Height();
        for (int32_t y = 0; y < h; ++y) {
            std::string row;
            for (int32_t x = 0; x < f.model.Width(); ++x) {
                row += (x > 0 ? " " : "") + std::to_string(f.TypeAt(x, y));
            }
            EXPECT_EQ(row, c.after[static_cast<size_t>(h - 1 - y)]) << c.what << ", row " << y;
        }
    }
}

TEST(BoardModel, AMoveHoldsBothCellsUntilItsLastStep) {
    ModelFixture f({"3", "1"});
    const std::shared_ptr<FieldElement> three = f.model.Cell(GridPos{0, 1}).element;
    f.model.RemoveElement(GridPos{0, 0});
    f.model.BeginFrame();
    ASSERT_FALSE(f.model.Collapse());
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(f.model.Cell(GridPos{0, 1}).element, three) << "the cell left is kept, step " << step;
        EXPECT_EQ(f.model.Cell(GridPos{0, 0}).element, three);
        EXPECT_FALSE(f.model.IsAtRest(*three));
        f.model.StepMoves(kFrame);
        EXPECT_EQ(f.events.steps[three->id], step) << "one step a frame";
    }
    EXPECT_TRUE(f.model.IsAtRest(*three));
    EXPECT_FALSE(f.model.Cell(GridPos{0, 1}).element);
    EXPECT_EQ(f.events.log.back(), "land " + std::to_string(three->id) + " (0,0)");
}

TEST(BoardModel, StepsKeepTheSceneStepTime) {
    ModelFixture f({"3", "1"});
    // A step of 0.04 s at 60 frames a second is taken every third frame (the frames' time adds up).
    f.model.SetMoveTiming(MoveTiming{2, 0.04f});
    f.model.RemoveElement(GridPos{0, 0});
    f.model.AddElement(GridPos{0, 0}, 2, bonus_code::none, true, false);
    const uint32_t id = f.model.Cell(GridPos{0, 0}).element->id;
    std::vector<int> steps_after;
    for (int frame = 0; frame < 7; ++frame) {
        f.model.BeginFrame();
        f.model.StepMoves(kFrame);
        steps_after.push_back(f.events.steps[id]);
    }
    EXPECT_EQ(steps_after, (std::vector<int>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_TRUE(f.model.IsAtRest(*f.model.Cell(GridPos{0, 0}).element));
}

TEST(BoardModel, AnElementMadeInTheFrameStepMovesFromTheNextFrame) {
    ModelFixture f({"."});
    // Made before the frame step (by a timed sequence): it steps in this frame.
    f.model.AddElement(GridPos{0, 0}, 1, bonus_code::none, true, false);
    const uint32_t early = f.model.Cell(GridPos{0, 0}).element->id;
    f.model.BeginFrame();
    f.model.StepMoves(kFrame);
    EXPECT_EQ(f.events.steps[early], 1);

    ModelFixture g({"."});
    g.model.BeginFrame();
    g.model.DropInNewElements(); // made during the frame step
    const uint32_t late = g.model.Cell(GridPos{0, 0}).element->id;
    g.model.StepMoves(kFrame);
    EXPECT_EQ(g.events.steps[late], 0);
    g.model.BeginFrame();
    g.model.StepMoves(kFrame);
    EXPECT_EQ(g.events.steps[late], 1);
}

TEST(BoardModel, FruitDropsInOneAtATimeAndLeavesFromTheBottom) {
    LevelSave column = MakeLevel({".", "."});
    column.goal_apples = 1;
    column.goal_cherrys = 1;
    recorder events;
    Random random(3);
    board_model model(events);
    model.Reset(column, random);
    model.BeginFrame();
    model.DropInNewElements();
    ASSERT_TRUE(model.Cell(GridPos{0, 1}).element);
    EXPECT_EQ(model.Cell(GridPos{0, 1}).element->type, element_code::apple) << "apples first";
    EXPECT_EQ(model.FruitsOnBoard(), 1);
    const uint32_t apple = model.Cell(GridPos{0, 1}).element->id;

    // Until the apple has left, only colours drop in.
    int frames = 0;
    bool left = false;
    while (!left && frames < 100) {
        model.BeginFrame();
        model.DropInNewElements();
        model.Collapse();
        model.StepMoves(kFrame);
        ++frames;
        for (const std::string& line : events.log) {
            left = left || line == "fruit " + std::to_string(element_code::apple) + " (0,0)";
        }
        for (const FieldCell& c : model.Cells().cells) {
            if (c.element && c.element->id != apple) {
                EXPECT_FALSE(IsFruit(c.element->type)) << "a second fruit while the first is on the board";
            }
        }
    }
    ASSERT_TRUE(left);
    // Dropped in, fallen to the bottom row (where its exit begins), then one more move out of the board.
    EXPECT_EQ(events.steps[apple], 15);
    EXPECT_EQ(model.ApplesToCome(), 0);
    EXPECT_EQ(model.FruitsOnBoard(), 0);
    EXPECT_EQ(model.CherriesToCome(), 1);
    for (int more = 0; more < 40 && model.FruitsOnBoard() == 0; ++more) {
        model.BeginFrame();
        model.DropInNewElements();
        model.Collapse();
        model.StepMoves(kFrame);
    }
    EXPECT_EQ(model.FruitsOnBoard(), 1) << "the cherry follows once the apple has left";
}

TEST(BoardModel, RemovingAMovingElementFreesBothItsCells) {
    ModelFixture f({"3", "1"});
    const std::shared_ptr<FieldElement> three = f.model.Cell(GridPos{0, 1}).element;
    f.model.RemoveElement(GridPos{0, 0});
    f.model.BeginFrame();
    f.model.Collapse();
    f.model.StepMoves(kFrame);
    ASSERT_FALSE(f.model.IsAtRest(*three));

    f.model.ReleaseElement(*three);
    EXPECT_FALSE(f.model.Cell(GridPos{0, 0}).element);
    EXPECT_FALSE(f.model.Cell(GridPos{0, 1}).element);
    EXPECT_EQ(f.events.log.back(), "remove " + std::to_string(three->id));
    EXPECT_FALSE(f.model.CellOf(*three).has_value());
    const int steps = f.events.steps[three->id];
    f.model.BeginFrame();
    f.model.StepMoves(kFrame);
    EXPECT_EQ(f.events.steps[three->id], steps) << "a removed element takes no more steps";
}


// A sequence that notes the frame of each of its steps: one at once, then one after each wait.
ResumableTask NoteSteps(std::vector<int>& frames, const int& frame, std::vector<float> waits) {
    frames.push_back(frame);
    for (const float seconds : waits) {
        co_await Wait(seconds);
        frames.push_back(frame);
    }
}

TEST(BoardModel, SequencesKeepTheirWaitsInFramesOfTheBoardsClock) {
    ModelFixture f({"1"});
    int frame = 0;
    std::vector<int> slide, fill, lightning;
    // The swap's slide (five steps a frame apart), the fill wait, a colour bomb's bolts and their linger.
    f.model.StartSequence(NoteSteps(slide, frame, {0.01f, 0.01f, 0.01f, 0.01f, 0.01f}));
    f.model.StartSequence(NoteSteps(fill, frame, {0.2f}));
    f.model.StartSequence(NoteSteps(lightning, frame, {0.05f, 0.05f, 0.1f}));
    EXPECT_EQ(f.model.RunningSequences(), 3u);
    for (frame = 1; frame <= 30; ++frame) {
        f.model.AdvanceClock(kFrame);
    }
    EXPECT_EQ(slide, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(fill, (std::vector<int>{0, 12}));
    EXPECT_EQ(lightning, (std::vector<int>{0, 3, 6, 12}));
    EXPECT_EQ(f.model.RunningSequences(), 0u);
}

TEST(BoardModel, AnUnadvancedClockHoldsEverySequence) {
    ModelFixture f({"1"});
    int frame = 0;
    std::vector<int> steps;
    f.model.StartSequence(NoteSteps(steps, frame, {0.05f}));
    frame = 1;
    f.model.AdvanceClock(kFrame);
    // A paused board's clock is not advanced: however many frames the game draws meanwhile.
    frame = 50;
    f.model.AdvanceClock(kFrame);
    f.model.AdvanceClock(kFrame);
    EXPECT_EQ(steps, (std::vector<int>{0, 50})) << "the wait counts only the board's own frames";
}

// A sequence that holds a cell of its board across a wait and reads it afterwards.
ResumableTask ReadCellLater(const board_model& model, std::optional<CellType>& seen) {
    const FieldCell& cell = model.Cell(GridPos{3, 3});
    co_await Wait(0.1f);
    seen = cell.type;
}

TEST(BoardModel, ANewBoardEndsTheSequencesOfTheOldOne) {
    ModelFixture f({"1 1 1 1", "1 1 1 1", "1 1 1 1", "1 1 1 1"});
    std::optional<CellType> seen;
    f.model.StartSequence(ReadCellLater(f.model, seen));
    f.model.AdvanceClock(kFrame);
    f.model.Reset(MakeLevel({"1"}), f.random);
    EXPECT_EQ(f.model.RunningSequences(), 0u);
    for (int i = 0; i < 20; ++i) {
        f.model.AdvanceClock(kFrame);
    }
    EXPECT_FALSE(seen) << "the old board's cells are gone; the sequence must never touch them";
}

// A whole turn without a scene: the swap slides for five frames, then the line is cleared, the step spent,
// and a fifth of a second later the board fills and settles into the next turn.
TEST(BoardModel, ASwapThatMakesALineIsKeptAndTheBoardSettlesIntoTheNextTurn) {
    ModelFixture f({"2 3 4 5", "3 4 5 6", "1 1 2 1"});
    f.model.SetState(TurnState::wait_turn);
    ASSERT_TRUE(f.model.Swap(GridPos{2, 0}, GridPos{3, 0}));
    EXPECT_FALSE(f.model.Swap(GridPos{0, 0}, GridPos{1, 0})) << "one swap at a time";
    for (int frame = 1; frame < 5; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.TypeAt(2, 0), 2) << "still sliding";
    EXPECT_EQ(f.events.killed, 0);
    f.TurnFrame();
    EXPECT_EQ(f.events.killed, 3) << "the three in a row go as the slide ends";
    EXPECT_EQ(f.events.steps_used, 1);
    EXPECT_EQ(f.TypeAt(3, 0), 2);
    EXPECT_EQ(f.model.State(), TurnState::wait);
    for (int frame = 0; frame < 12; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.model.State(), TurnState::filling) << "the fill wait is twelve frames";
    int frames = 0;
    while (f.model.State() == TurnState::filling && frames < 300) {
        f.TurnFrame();
        ++frames;
    }
    EXPECT_LT(frames, 300);
    EXPECT_NE(f.model.State(), TurnState::filling);
    for (int32_t x = 0; x < 4; ++x) {
        for (int32_t y = 0; y < 3; ++y) {
            EXPECT_NE(f.TypeAt(x, y), 0) << "every cell is filled again";
        }
    }
}

TEST(BoardModel, ASwapThatMakesNoLineSlidesBackAndCostsNothing) {
    ModelFixture f({"2 3 4 5", "3 4 5 6", "1 1 2 1"});
    f.model.SetState(TurnState::wait_turn);
    ASSERT_TRUE(f.model.Swap(GridPos{0, 2}, GridPos{1, 2}));
    for (int frame = 0; frame < 5; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.TypeAt(0, 2), 3) << "exchanged as the slide ends";
    EXPECT_EQ(f.events.sounds, (std::vector<AudioType>{AudioType::empty_turn}));
    for (int frame = 0; frame < 5; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.TypeAt(0, 2), 2) << "and back after five more frames";
    EXPECT_EQ(f.TypeAt(1, 2), 3);
    EXPECT_EQ(f.events.steps_used, 0);
    EXPECT_EQ(f.events.killed, 0);
    for (int frame = 0; frame < 3 && f.model.State() != TurnState::wait_turn; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.model.State(), TurnState::wait_turn) << "the board takes the next turn";
}

// The colour bomb swapped with a colour: a bolt every three frames to each element of that colour, a
// linger of six frames, then they go together with the bomb; the board fills three frames later.
TEST(BoardModel, AColourBombsLightningTakesItsColourBoltByBolt) {
    ModelFixture f({"2 3 4 5", "3 4 5 6", "1 3 2 4"});
    f.model.PlaceBonus(Bonuse{0, 0, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    f.model.SetState(TurnState::wait_turn);
    ASSERT_TRUE(f.model.Swap(GridPos{0, 0}, GridPos{1, 0}));
    EXPECT_EQ(f.model.State(), TurnState::bonus) << "the pair goes off where it stands";
    const std::vector<GridPos> threes{{0, 1}, {1, 0}, {1, 2}};
    EXPECT_EQ(f.events.bolts, (std::vector<GridPos>{threes[0]})) << "the first bolt at once";
    for (int frame = 0; frame < 6; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.events.bolts, threes) << "one bolt every three frames, column by column";
    EXPECT_EQ(f.events.killed, 0);
    for (int frame = 0; frame < 9; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.events.killed, 4) << "the three and the bomb, after the bolts linger";
    EXPECT_GE(f.events.bolts_gone, 1);
    EXPECT_EQ(f.model.State(), TurnState::wait);
    for (int frame = 0; frame < 15; ++frame) {
        f.TurnFrame();
    }
    EXPECT_FALSE(f.model.BonusesAtWork());
    EXPECT_EQ(f.model.State(), TurnState::filling) << "three frames to end, then the fill wait";
}

// A colour bomb preset in the level is dealt as a colour bomb: swapped with a colour it goes off at once.
TEST(BoardModel, APresetColourBombIsDealtAsAColourBomb) {
    const LevelSave level = MakeLevel({"2 3 4 5", "3 4 5 6", "* 3 2 4"}, 6);
    recorder events;
    Random random(5);
    board_model model{events};
    model.Reset(level, random);
    model.DealLevel(level);
    const FieldCell& cell = model.Cell(GridPos{0, 0});
    ASSERT_TRUE(cell.element);
    EXPECT_EQ(cell.element->type, element_code::colour_bomb);
    EXPECT_EQ(cell.element->bonus_type, bonus_code::colour_bomb);
    EXPECT_EQ(model.Cell(GridPos{1, 0}).element->bonus_type, bonus_code::none);
    model.SetState(TurnState::wait_turn);
    ASSERT_TRUE(model.Swap(GridPos{0, 0}, GridPos{1, 0}));
    EXPECT_EQ(model.State(), TurnState::bonus) << "it goes off where it stands";
    EXPECT_EQ(events.bolts, (std::vector<GridPos>{{0, 1}})) << "the first bolt to a sweet of the swapped colour";
}

// A won level turns each step left into a line bonus, a fifth of a second apart, fires them, and once
// the board has settled with no step left the win window opens.
TEST(BoardModel, AWonLevelSpendsItsStepsOnBonusesThenOpensTheWin) {
    ModelFixture f({"2 3 4 5", "3 4 5 6", "1 3 2 4"});
    f.model.SetState(TurnState::wait_turn);
    f.events.steps_left = 2;
    f.model.LevelEnd();
    EXPECT_EQ(f.model.State(), TurnState::wait_spawn_boosters);
    for (int frame = 0; frame < 12; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.events.steps_left, 1) << "the first step becomes a bonus after twelve frames";
    for (int frame = 0; frame < 12; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.events.steps_left, 0);
    EXPECT_TRUE(f.model.BoostersSpawned());
    for (int frame = 0; frame < 600 && f.events.wins == 0; ++frame) {
        f.TurnFrame();
    }
    EXPECT_EQ(f.events.wins, 1) << "the win window once the fired board has settled";
}

TEST(BoardModel, HeldTurnsWaitForTheStartBoosters) {
    ModelFixture f({"2 3 4 5", "3 4 5 6", "1 1 2 1"});
    f.model.HoldTurns();
    f.model.SetState(TurnState::filling);
    f.TurnFrame();
    EXPECT_EQ(f.model.State(), TurnState::wait) << "settled, but the turn is held";
    EXPECT_FALSE(f.model.Swap(GridPos{2, 0}, GridPos{3, 0}));
    f.model.PlaceStartBoosters(LevelBoosters{true, false, false});
    f.model.ReleaseTurns();
    EXPECT_EQ(f.model.State(), TurnState::wait_turn);
}

// Every way a turn writes the cells (swaps kept and undone, clears and the obstacles they break, bonuses and
// colour bombs going off, falls, fruit leaving, blots growing, the boosters, the mix, the editor) marks what
// it changed: the settling pass looks only at the marked cells, so an unmarked change would go unseen.
TEST(BoardModel, EveryWriteToTheCellsIsMarkedForTheSettlingPass) {
    LevelSave level = MakeLevel({"1 2 3 4 1 2", "2 3 4 1 2 3", "i3 w4 B c. 1 x.", "4 1 b. 2 W3 4",
                                 "K 2 3 i4 1 2", "2 3 4 1 i2 3"},
                                4);
    level.goal_cherrys = 2;
    const std::vector<CellType> edits{CellType::open, CellType::ice,  CellType::hole,
                                      CellType::cookie, CellType::blot, CellType::wood_box};
    std::map<std::string, int> accepted;
    int fruit_left = 0;
    for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
        recorder events;
        Random random(seed);
        Random player(seed + 100);
        board_model model(events);
        model.Reset(level, random);
        model.DealLevel(level);
        const auto any_cell = [&] { return GridPos{player.Range(0, 6), player.Range(0, 6)}; };
        for (int frame = 0; frame < 3000; ++frame) {
            if (model.State() == TurnState::wait && model.RunningSequences() == 0) {
                model.CancelLevelLose(); // a reshuffle that found no move ends the level; play on
            }
            if (model.State() == TurnState::wait_turn && player.Range(0, 4) == 0) {
                const GridPos at = any_cell();
                const GridPos next = player.Range(0, 2) == 0 ? GridPos{at.x + 1, at.y} : GridPos{at.x, at.y + 1};
                switch (player.Range(0, 6)) {
                case 0:
                    accepted["swap"] += model.Swap(at, next) ? 1 : 0;
                    break;
                case 1:
                    accepted["hammer"] += model.RemoveAt(at) ? 1 : 0;
                    break;
                case 2:
                    accepted["black cookie"] += model.BlackCookieAt(at) ? 1 : 0;
                    break;
                case 3:
                    if (model.CanSwap(at, next)) {
                        const int32_t bonus = player.Range(bonus_code::line_row, bonus_code::colour_bomb + 1);
                        model.PlaceBonus(Bonuse{at.x, at.y,
                                                bonus == bonus_code::colour_bomb ? element_code::colour_bomb : 1,
                                                bonus},
                                         false, false);
                        accepted["bonus swapped"] += model.Swap(at, next) ? 1 : 0;
                    }
                    break;
                case 4:
                    accepted["mix"] += model.Mix() ? 1 : 0;
                    break;
                default:
                    accepted["edit"] +=
                        model.EditCell(at, edits[static_cast<size_t>(player.Range(0, 6))], player.Range(0, 5)) ? 1
                                                                                                                : 0;
                    break;
                }
            }
            model.AdvanceClock(kFrame);
            model.BeginFrame();
            model.SettleFrame();
            model.StepMoves(kFrame);
            const std::optional<GridPos> unmarked = model.UnmarkedChange();
            ASSERT_FALSE(unmarked) << "seed " << seed << ", frame " << frame << ": cell (" << unmarked->x << ","
                                   << unmarked->y << ")";
        }
        fruit_left += static_cast<int>(std::count_if(events.log.begin(), events.log.end(),
                                                     [](const std::string& line) { return line.starts_with("fruit"); }));
    }
    for (const char* kind : {"swap", "hammer", "black cookie", "bonus swapped", "mix", "edit"}) {
        EXPECT_GT(accepted[kind], 0) << kind << " was never played";
    }
    EXPECT_GT(fruit_left, 0) << "no fruit left the board";
}

} // namespace
} // namespace teatime
