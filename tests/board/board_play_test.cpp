// The board played for real frames at the game's frame rate: setup, swaps, clears, falls, fruit and blots.

#include "board/board_rules.h"
#include "board/board_world.h"
#include "board/element_visual.h"
#include "board/grid_element.h"
#include "board/line_search.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// Follows a cell to its element, the element's object and the renderer on it, and gives an empty
// name as soon as one of them is absent. The empty string is static because the result is a
// reference; otherwise the result refers into the renderer and must not be kept once that is gone.
const std::string& ElementSprite(const game_logic& g, const FieldCell& cell) {
    static const std::string none;
    SceneObject* o = cell.element ? g.ElementObject(*cell.element) : nullptr;
    const SpriteRenderer* r = o != nullptr ? o->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
    return r != nullptr ? r->sprite : none;
}

// Runs the board's own line search, so the tests and the game agree on what a line is.
bool HasLines(const BoardCells& cells) {
    line_search search;
    LineGroups groups;
    search.Find(cells, groups);
    return !groups.empty();
}

// Goes by the cell type and not by an element, because a cell taken by a blot holds none.
int CountBlots(const BoardCells& cells) {
    return static_cast<int>(std::count_if(cells.cells.begin(), cells.cells.end(),
                                          [](const FieldCell& c) { return c.type == CellType::blot; }));
}

TEST(BoardSetup, DressesEveryCellTypeAndPlacesPresetsAsStored) {
    BoardWorld w;
    // The top row gives the player a move, so the board settles without a reshuffle.
    LevelSave level = MakeLevel({"1 1 2 1 3 4 5", "o. x. i. w. W. c. b.", "o1 x2 i3 wB cK bC oA"});
    level.steps = 0;
    w.Play(level);
    game_logic& g = w.logic();

    // Random colours go only where an element can stand; locked wood cells get one too.
    const std::vector<bool> gets_random{true, false, true, true, true, false, false};
    // The strings run from the top down while y counts up from 0 at the bottom. Of three rows, y 1
    // is therefore the second string, and the presets checked below stand at y 0.
    for (int32_t x = 0; x < 7; ++x) {
        EXPECT_EQ(static_cast<bool>(g.Cell(x, 1).element), gets_random[x]) << "cell " << x;
        if (g.Cell(x, 1).element) {
            const int32_t t = g.Cell(x, 1).element->type;
            EXPECT_TRUE(t >= 1 && t <= 6) << t;
        }
    }
    // Presets are placed whatever the cell type, customs included.
    const std::vector<int32_t> presets{
        1, 2, 3, element_code::carton_box, element_code::cake_box, element_code::cherry, element_code::apple};
    const std::vector<std::string> sprites{"elements/pink",     "elements/violet", "elements/red",
                                           "custom/carton_box", "custom/cake_box", "custom/cherry",
                                           "custom/apple"};
    for (int32_t x = 0; x < 7; ++x) {
        // Stops the test at an empty cell, since the next lines dereference the element.
        ASSERT_TRUE(g.Cell(x, 0).element) << "cell " << x;
        EXPECT_EQ(g.Cell(x, 0).element->type, presets[x]);
        EXPECT_EQ(ElementSprite(g, g.Cell(x, 0)), sprites[x]);
    }
    // The views: a hole draws nothing, obstacles show their picture on "ico", an open cell none.
    const std::vector<std::string> icos{
        "", "", "cells/ice", "cells/wood_box", "cells/wood_ice", "cells/cookie", "cells/blot"};
    for (int32_t x = 0; x < 7; ++x) {
        // The hole at x 1 has a view too, with its picture switched off, so the dereference holds
        // for all seven cells.
        const grid_element& view = *g.CellView(GridPos{x, 1});
        EXPECT_EQ(view.Picture()->IsEnabled(), x != 1) << "cell " << x;
        EXPECT_EQ(view.Ico()->ActiveSelf(), !icos[x].empty()) << "cell " << x;
        if (!icos[x].empty()) {
            EXPECT_EQ(view.IcoPicture()->sprite, icos[x]);
        }
    }
    EXPECT_EQ(g.Level().steps, 30) << "a stored 0 stands for 30 steps";
    EXPECT_EQ(g.Model().FruitsOnBoard(), 2) << "preset fruits are on the board";
    EXPECT_TRUE(w.Settle());
}

TEST(BoardSetup, CellViewsStandCentredOnTheWorldOrigin) {
    BoardWorld w;
    w.Play(MakeLevel({"1 2 3 4", "4 5 6 1"}));
    const game_logic& g = w.logic();
    // Cells are 5 units apart and the middle of the board is the origin. With 4 columns the first
    // centre is at -(4 - 1) / 2 * 5 = -7.5, with 2 rows at -(2 - 1) / 2 * 5 = -2.5, and the
    // opposite corner mirrors it.
    EXPECT_EQ(g.CellView(GridPos{0, 0})->GetTransform().WorldPosition(), (Vec2{-7.5f, -2.5f}));
    EXPECT_EQ(g.CellView(GridPos{3, 1})->GetTransform().WorldPosition(), (Vec2{7.5f, 2.5f}));
}

TEST(BoardSetup, StartsWithoutLinesWhateverTheSeed) {
    // Forty seeds on nine by nine random cells in four colours. The cells are read without
    // settling the board first, so the result is that of the setup alone.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        BoardWorld w(seed);
        w.Play(MakeLevel(std::vector<std::string>(9, ". . . . . . . . ."), 4));
        EXPECT_FALSE(HasLines(w.logic().Cells())) << "seed " << seed;
    }
}

TEST(BoardSetup, BreaksAPresetLineAtItsSecondCell) {
    BoardWorld w;
    w.Play(MakeLevel({"1 1 1 B"}));
    const game_logic& g = w.logic();
    EXPECT_EQ(g.Cells().at(0, 0).element->type, 1);
    // A preset gives way where it would complete a line: another colour at x 1 parts the 1s at x 0
    // and 2, which stay as stored, and so does the box at x 3.
    EXPECT_NE(g.Cells().at(1, 0).element->type, 1);
    EXPECT_EQ(g.Cells().at(2, 0).element->type, 1);
    EXPECT_EQ(g.Cells().at(3, 0).element->type, element_code::carton_box);
}

TEST(BoardSetup, ABoardWithOneColourStartsInsteadOfHanging) {
    BoardWorld w;
    // The last argument leaves a single colour, so two rows of three random cells are bound to be
    // lines.
    w.Play(MakeLevel({". . .", ". . ."}, 1));
    EXPECT_TRUE(HasLines(w.logic().Cells())) << "no line-free colouring exists; setup gives up and goes on";
    EXPECT_EQ(w.logic().State(), TurnState::wait);
}

TEST(BoardSetup, LeavingTheLevelTakesTheBoardAway) {
    BoardWorld w;
    w.Play(MakeLevel({"1 1 2 1", "1 2 c. 2", "3 x. 4 3"}));
    ASSERT_TRUE(w.Settle());
    w.logic().RemoveLevel();
    // One frame passes before the search, so that the removal has taken effect in the scene.
    w.world.RunFrames(1);
    EXPECT_EQ(w.world.engine.FindObjectOfType<grid_element>(), nullptr);
    EXPECT_EQ(w.world.engine.FindObjectOfType<element_visual>(), nullptr);
}

TEST(BoardSetup, ASecondLevelReplacesTheFirstEvenWhileItFalls) {
    BoardWorld w;
    w.Play(MakeLevel({"4 5 6", "1 2 3", "2 1 1"}));
    ASSERT_TRUE(w.Settle());
    // Brings the 1 at (0, 1) down beside the two in the bottom row. That line clears and the
    // refill starts, so the second level arrives while elements are in motion.
    w.Drag({0, 0}, {0, 1});
    ASSERT_TRUE(w.world.RunUntil([&] { return w.logic().State() == TurnState::filling; }, 60));
    w.world.RunFrames(2); // elements on their way down

    w.Play(MakeLevel({"1 1 2 1", "3 4 5 6"}));
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"o1 o1 o2 o1", "o3 o4 o5 o6"}));
    // The first board had 9 cell views and the second has 4 * 2 = 8, so a single view left over
    // from the old board would show here.
    EXPECT_EQ(w.world.engine.FindObjectsOfType<grid_element>().size(), 8u);
}

// A board on which swapping the two left cells of the bottom row makes no line; the top row's 2 moving
// right is the player's move.
const std::vector<std::string> kNoLineBoard{"b. 2 3 2 2", "4 5 6 1 3", "1 2 3 4 5"};

TEST(BoardTurn, ASwapWithoutALineGoesBackAndCostsNothing) {
    BoardWorld w;
    w.Play(MakeLevel(kNoLineBoard));
    ASSERT_TRUE(w.Settle());
    const auto before = w.Rows();
    // Taken before the swap, so that the position check at the end follows this very object there
    // and back, and not whatever stands in the cell by then.
    element_visual* moved = w.logic().ElementView(*w.logic().Cell(0, 0).element);

    // The bottom row becomes 2 1 3 4 5, and neither it nor columns 0 and 1 hold three alike.
    w.Drag({0, 0}, {1, 0});
    EXPECT_EQ(w.logic().State(), TurnState::wait) << "the swap is under way";
    ASSERT_TRUE(w.Settle());

    EXPECT_EQ(w.Rows(), before) << "swapped back, and the blot did not spread";
    EXPECT_EQ(w.reports().steps_spent, 0);
    EXPECT_TRUE(w.reports().goals.empty());
    EXPECT_EQ(moved->GetTransform().WorldPosition(), w.logic().CellPosition(0, 0));
    EXPECT_FALSE(w.logic().Selected()) << "the selection is forgotten after a swap";
    const std::vector<std::string> clips = w.world.backend.PlayedClips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "sounds/empty_turn"), 1);
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "sounds/turn"), 0);
}

TEST(BoardTurn, AFreeSwapStaysAndTheNextSwapIsOrdinary) {
    BoardWorld w;
    w.Play(MakeLevel(kNoLineBoard));
    ASSERT_TRUE(w.Settle());
    // With the step switched off, the next swap stays even though it makes no line. This lasts for
    // one swap: its end is reported and the step is switched on again.
    w.logic().SetUseStep(false);

    w.Drag({0, 0}, {1, 0});
    ASSERT_TRUE(w.Settle());

    // The first two cells of the bottom row have traded places. The 4 under the blot is still
    // there, so a free swap does not make the blot spread either.
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"b. o2 o3 o2 o2", "o4 o5 o6 o1 o3", "o2 o1 o3 o4 o5"}));
    EXPECT_EQ(w.reports().steps_spent, 0);
    EXPECT_EQ(w.reports().free_swaps_ended, 1);
    EXPECT_TRUE(w.logic().GetUseStep());
}

TEST(BoardTurn, SelectionFollowsTapsAndIgnoresCellsThatCannotBeSwapped) {
    BoardWorld w;
    // The player's move on this board is in the bottom row: the 1 at (4, 0) can go under the two
    // 1s of column 3.
    w.Play(MakeLevel({"c. 2 3 1 2", "x. 5 6 1 3", "1 w2 3 4 1"}));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    SceneObject* marker = w.world.engine.FindWithTag("select", true);

    w.Tap({0, 0});
    ASSERT_TRUE(g.Selected());
    EXPECT_TRUE(marker->ActiveSelf());
    EXPECT_EQ(marker->GetTransform().WorldPosition(), g.CellPosition(0, 0));
    // The wood at (1, 0) and the hole at (0, 1) touch the selected cell, so a swap would start
    // here if being neighbours were enough.
    for (const GridPos locked : {GridPos{0, 0}, GridPos{1, 0}, GridPos{0, 1}, GridPos{0, 2}}) {
        w.Tap(locked); // itself again, wood, hole, cookie
        EXPECT_EQ(g.Selected()->x, 0);
        EXPECT_EQ(g.Selected()->y, 0);
    }
    w.Tap({1, 1}); // a diagonal cell takes the selection over
    EXPECT_EQ(g.Selected()->x, 1);
    EXPECT_EQ(g.Selected()->y, 1);
    // No swap has started; during a slide the state would be wait.
    EXPECT_EQ(g.State(), TurnState::wait_turn);
}

TEST(BoardTurn, ALineSpendsOneStepAndScoresSixtyPerGroup) {
    BoardWorld w;
    w.Play(MakeLevel({"4 5 6", "1 2 3", "2 1 1"}));
    ASSERT_TRUE(w.Settle());

    w.Drag({0, 0}, {0, 1});
    ASSERT_TRUE(w.Settle());

    const test::recording_reports& r = w.reports();
    EXPECT_EQ(r.steps_spent, 1);
    // The score of a group is reported on reaching its second cell, after the first has been cleared.
    ASSERT_GE(r.goals.size(), 2u);
    EXPECT_EQ(r.goals[0].goal, GoalType::pink);
    EXPECT_EQ(r.goals[1].goal, GoalType::score);
    EXPECT_EQ(r.goals[1].count, 60);
    // A lower bound, because elements that come down afterwards can form more lines of this
    // colour. The three of the first line are certain.
    EXPECT_GE(r.Total(GoalType::pink), 3);
    EXPECT_EQ(r.Total(GoalType::score) % 60, 0) << "score comes in sixties, whatever the line's length";
    const std::vector<PlayedSound>& sounds = w.world.backend.PlayedSounds();
    // The earliest entry is wanted, since further waves of the same turn can add turn sounds of
    // their own.
    const auto turn = std::find_if(sounds.begin(), sounds.end(),
                                   [](const PlayedSound& p) { return p.clip == "sounds/turn"; });
    ASSERT_NE(turn, sounds.end());
    EXPECT_FLOAT_EQ(turn->pitch, 1.0f) << "the first wave of a turn plays at the base pitch";
    EXPECT_FALSE(HasLines(w.logic().Cells()));
}

TEST(BoardTurn, TwoLinesOfOneSwapScoreOnceEach) {
    BoardWorld w;
    w.Play(MakeLevel({"1 1 2 5 6", "2 2 1 6 5"}));
    ASSERT_TRUE(w.Settle());

    // Exchanging the 2 above with the 1 below completes 1 1 1 in the top row and 2 2 2 in the
    // bottom row at once.
    w.Drag({2, 0}, {2, 1});
    // Both lines are cleared in the frame in which the swap ends; refilling waits a little longer.
    ASSERT_TRUE(w.world.RunUntil([&] { return w.reports().steps_spent > 0; }, 30));

    // The reports are collected one by one, because a sum of 120 would not tell two groups of 60
    // from one of 120.
    std::vector<int32_t> scores;
    for (const auto& g : w.reports().goals) {
        if (g.goal == GoalType::score) {
            scores.push_back(g.count);
        }
    }
    EXPECT_EQ(scores, (std::vector<int32_t>{60, 60}));
    // Exact counts hold here because the run stopped before the refill, which could have brought
    // lines of its own.
    EXPECT_EQ(w.reports().Total(GoalType::violet), 3);
    EXPECT_EQ(w.reports().Total(GoalType::pink), 3);
    EXPECT_EQ(w.logic().State(), TurnState::wait);
}

TEST(BoardTurn, ADragAlsoWorksWithTouch) {
    BoardWorld w;
    w.Play(MakeLevel({"4 5 6", "1 2 3", "2 1 1"}));
    ASSERT_TRUE(w.Settle());
    w.world.backend.TouchDown(1, w.ScreenOf({0, 0}));
    // A frame after the press and another after the move let the board see them as separate events
    // before the finger lifts.
    w.world.RunFrames(1);
    w.world.backend.TouchMove(1, w.ScreenOf({0, 1}));
    w.world.RunFrames(1);
    w.world.backend.TouchUp(1, w.ScreenOf({0, 1}));
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.reports().steps_spent, 1);
}

TEST(BoardTurn, PauseStopsInputAndFalling) {
    BoardWorld w;
    w.Play(MakeLevel({"4 5 6", "1 2 3", "2 1 1"}));
    ASSERT_TRUE(w.Settle());
    w.logic().SetPause(true);
    w.Drag({0, 0}, {0, 1});
    w.world.RunFrames(30);
    // Thirty frames are far more than the start of a swap needs, so a drag that had got through
    // the pause would show in the state or in the steps.
    EXPECT_EQ(w.logic().State(), TurnState::wait_turn);
    EXPECT_EQ(w.reports().steps_spent, 0);
    w.logic().SetPause(false);
    // The same drag works now, and a count of 1 after it shows that the one made during the pause
    // was dropped and not kept for later.
    w.Drag({0, 0}, {0, 1});
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.reports().steps_spent, 1);
}

TEST(BoardClear, CrossingLinesClearTheSharedCellOnceAndLeaveABombOnTheSwappedCell) {
    BoardWorld w;
    w.Play(MakeLevel({"2 1 3 4", "3 1 4 5", "1 i2 1 1", "4 5 6 2"}));
    ASSERT_TRUE(w.Settle());

    // Puts a 1 on (1, 1), where the row of 1s from x 1 to 3 meets the column of 1s from y 1 to 3.
    // That makes 3 + 3 = 6 positions, with the corner in both lines.
    w.Drag({0, 1}, {1, 1});
    ASSERT_TRUE(w.Settle());

    // The ice lies on the shared cell, so a count of 1 shows that belonging to two lines does not
    // report it twice.
    EXPECT_EQ(w.reports().Total(GoalType::ice), 1);
    EXPECT_EQ(w.reports().Total(GoalType::pink), 5) << "six positions, five cells";
    const FieldCell& corner = w.logic().Cell(1, 1);
    // The cell has lost its ice and yet is not left empty: it holds the bomb, which keeps the
    // colour of the lines in its type and in its picture.
    EXPECT_EQ(corner.type, CellType::open);
    ASSERT_TRUE(corner.element);
    EXPECT_EQ(corner.element->bonus_type, bonus_code::bomb);
    EXPECT_EQ(corner.element->type, 1);
    EXPECT_EQ(ElementSprite(w.logic(), corner), "bonuses/bomb_pink");
}

TEST(BoardClear, CascadesAreCheckedAgainUntilTheBoardIsStill) {
    BoardWorld w;
    w.Play(MakeLevel({"3 5 3 4", "4 2 2 5", "1 1 2 1"}));
    ASSERT_TRUE(w.Settle());

    // The bottom row becomes 1 1 1 2. With the 1s gone, columns 0 to 2 drop by one cell and the
    // row reads 4 2 2 2, a second line without a second swap.
    w.Drag({2, 0}, {3, 0});
    ASSERT_TRUE(w.Settle());

    EXPECT_EQ(w.reports().steps_spent, 1) << "one step for the whole turn";
    // Two groups at 60 each make 120, and lines formed by the refill may add to that.
    EXPECT_GE(w.reports().Total(GoalType::score), 120);
    EXPECT_GE(w.reports().Total(GoalType::violet), 3) << "the twos met in the bottom row after the fall";
    // The count of waves is back at zero when the turn is over, so it does not carry into the next
    // one.
    EXPECT_EQ(w.logic().ComboCount(), 0);
    EXPECT_FALSE(HasLines(w.logic().Cells()));
}

TEST(BoardFall, AnElementFallsOverAHoleInOneMove) {
    BoardWorld w;
    w.Play(MakeLevel({"5 3 4 6", "x. 1 6 3", "1 2 1 5"}));
    ASSERT_TRUE(w.Settle());
    // Taken before the swap, since the element leaves this cell during the fall. The shared
    // pointer keeps its motion readable from the lambda wherever it stands.
    const std::shared_ptr<FieldElement> element = w.logic().Cell(0, 2).element;
    element_visual* faller = w.logic().ElementView(*element);

    // Completes 1 1 1 in the bottom row and so empties (0, 0). The next element above is the 5 at
    // (0, 2), with the hole at (0, 1) between them.
    w.Drag({1, 0}, {1, 1});
    int moving_frames = 0;
    Vec2 last = faller->GetTransform().WorldPosition();
    ASSERT_TRUE(w.world.RunUntil(
        [&] {
            // Compared with the place seen at the previous check, so frames spent waiting are not
            // counted. The direction is an offset in whole cells: one move over the hole is {0,
            // -2}, where two separate moves would each show {0, -1}.
            const Vec2 now = faller->GetTransform().WorldPosition();
            if (!(now == last)) {
                ++moving_frames;
                EXPECT_EQ(element->motion.direction, (GridPos{0, -2}));
            }
            last = now;
            return w.logic().State() == TurnState::wait_turn;
        },
        900));
    EXPECT_EQ(moving_frames, faller->Timing().steps)
        << "one move of one step per frame, as long as a one-cell fall";
    EXPECT_EQ(faller->GetTransform().WorldPosition(), w.logic().CellPosition(0, 0));
}

TEST(BoardFall, TheColumnUnderAWoodBoxIsFilledFromTheSide) {
    BoardWorld w;
    w.Play(MakeLevel({"4 w5 6 2", "5 3 4 1", "3 1 3 2"}));
    ASSERT_TRUE(w.Settle());

    // Makes the bottom row 3 3 3. The 1 that is now at (1, 1) then drops into (1, 0), and the gap
    // it leaves lies right under the box at (1, 2), whose element cannot come down.
    w.Drag({1, 0}, {1, 1});
    bool slid = false;
    ASSERT_TRUE(w.world.RunUntil(
        [&] {
            for (const FieldCell& c : w.logic().Cells().cells) {
                // Sampled while the turn runs, because the motion is over by the time the board is
                // still. Once set, the flag stays set.
                slid = slid || (c.element && c.element->motion.moving && c.element->motion.direction.x != 0);
            }
            return w.logic().State() == TurnState::wait_turn;
        },
        900));

    EXPECT_TRUE(slid) << "the cell under the wood can only be reached diagonally";
    EXPECT_TRUE(w.logic().Cell(1, 1).element);
    EXPECT_EQ(w.logic().Cell(1, 2).element->type, 5) << "the locked element stays in its box";
    // No gap may remain, so the columns that gave an element sideways must have been refilled as
    // well.
    for (const FieldCell& c : w.logic().Cells().cells) {
        EXPECT_TRUE(c.element) << c.x << "," << c.y;
    }
}

// Cells without an element are passed over before the type is read.
int CountOnBoard(const game_logic& g, int32_t type) {
    return static_cast<int>(
        std::count_if(g.Cells().cells.begin(), g.Cells().cells.end(),
                      [&](const FieldCell& c) { return c.element && c.element->type == type; }));
}

TEST(BoardFall, FruitsComeOneAtATimeApplesFirst) {
    BoardWorld w;
    LevelSave level = MakeLevel({"1 2 3", "1 3 2", "2 1 3"});
    level.goal_apples = 1;
    level.goal_cherrys = 1;
    w.Play(level);
    ASSERT_TRUE(w.Settle());

    // The cleared column takes the apple first; it falls to the bottom and leaves, and only then is the
    // cherry released into the column.
    w.Drag({0, 0}, {1, 0});
    ASSERT_TRUE(w.Settle());

    EXPECT_EQ(w.reports().Total(GoalType::apple), 1);
    EXPECT_EQ(w.reports().Total(GoalType::cheery), 0);
    const game_logic& g = w.logic();
    // A fruit counts as still to come until it has left the board, not until it is released: the
    // cherry already stands on the board and its number is still 1, while the apple has gone and
    // brought its own to 0.
    EXPECT_EQ(g.Model().ApplesToCome(), 0);
    EXPECT_EQ(g.Model().CherriesToCome(), 1);
    EXPECT_EQ(g.Model().FruitsOnBoard(), 1);
    EXPECT_EQ(CountOnBoard(g, element_code::apple), 0);
    EXPECT_EQ(CountOnBoard(g, element_code::cherry), 1);
}

TEST(BoardFall, AFruitLeavesFromTheBottomRowOrOverHolesInTwoMoves) {
    struct Case {
        std::vector<std::string> rows;
        GridPos apple;
    };
    // Both apples can leave as soon as the level starts, so no swap is made. The first stands in
    // the bottom row, the second at y 1 with only a hole below it.
    for (const Case& c :
         {Case{{"3 2 1 2 1", "A 1 4 1 5"}, {0, 0}}, Case{{"A 2 1 2 1", "x. 3 4 1 5"}, {0, 1}}}) {
        BoardWorld w;
        LevelSave level = MakeLevel(c.rows);
        level.goal_apples = 1;
        w.Play(level);
        // The handle reads as false once the object is destroyed, where a plain pointer would
        // dangle. The lambda relies on this to notice that the apple has left.
        const Handle<element_visual> apple(
            w.logic().ElementView(*w.logic().Cell(c.apple.x, c.apple.y).element));
        // Read now, because the view no longer exists when the total is compared.
        const int32_t steps = apple->Timing().steps;
        int steps_moved = 0;
        bool gone = false;
        Vec2 last = apple->GetTransform().WorldPosition();
        ASSERT_TRUE(w.world.RunUntil(
            [&] {
                if (apple) {
                    const Vec2 now = apple->GetTransform().WorldPosition();
                    steps_moved += now == last ? 0 : 1;
                    last = now;
                } else if (!gone) {
                    gone = true; // its last step was taken in the frame in which it left
                    ++steps_moved;
                }
                return w.logic().State() == TurnState::wait_turn;
            },
            900));
        EXPECT_FALSE(apple) << "its object is gone";
        EXPECT_EQ(steps_moved, 2 * steps) << c.rows[0] << ": two one-cell moves down";
        EXPECT_EQ(w.reports().Total(GoalType::apple), 1);
        EXPECT_EQ(w.logic().Model().ApplesToCome(), 0);
        EXPECT_EQ(w.logic().Model().FruitsOnBoard(), 0);
        EXPECT_EQ(CountOnBoard(w.logic(), element_code::apple), 0) << "no second apple after the last";
    }
}

TEST(BoardBlot, SpreadsAtTheEndOfATurnInWhichNoBlotWasRemoved) {
    BoardWorld w;
    w.Play(MakeLevel({"b. 5 6 4 1 2 1", "3 2 4 5 6 1 3", "1 2 1 1 3 4 5"}));
    ASSERT_TRUE(w.Settle());

    // Makes 1 1 1 from x 1 to 3 in the bottom row. None of these cells touches the blot at (0, 2),
    // so the line removes no blot.
    w.Drag({0, 0}, {1, 0});
    ASSERT_TRUE(w.Settle());

    EXPECT_EQ(CountBlots(w.logic().Cells()), 2);
    EXPECT_EQ(w.logic().Cell(0, 1).type, CellType::blot)
        << "the neighbour below comes before the one to the right";
    // The blot takes the cell together with the element that stood on it.
    EXPECT_FALSE(w.logic().Cell(0, 1).element);
    EXPECT_EQ(w.logic().CellView(GridPos{0, 1})->IcoPicture()->sprite, "cells/blot");
}

TEST(BoardBlot, ARemovedBlotStopsTheSpreadForThatTurn) {
    BoardWorld w;
    w.Play(MakeLevel({"b. 6 5 b. 3", "1 1 2 4 4", "2 3 1 5 3", "3 4 6 2 4"}));
    ASSERT_TRUE(w.Settle());

    // Row 2 becomes 1 1 1 4 4. The blot at (0, 3) lies right above the first cell of the line,
    // while the one at (3, 3) has only a diagonal contact with it, at (2, 2).
    w.Drag({2, 2}, {2, 1});
    ASSERT_TRUE(w.Settle());

    EXPECT_EQ(w.logic().Cell(0, 3).type, CellType::open) << "the blot next to the line went";
    EXPECT_EQ(CountBlots(w.logic().Cells()), 1) << "and the other did not grow";
    EXPECT_EQ(w.logic().Cell(3, 3).type, CellType::blot);
}

} // namespace
} // namespace teatime
