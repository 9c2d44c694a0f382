// The level editor's operations on the collection, without a scene: painting, the colour cycle, random
// fill, resizing, the collection's order, and undo and redo over sequences of edits.

#include "board/level_json.h"
#include "board/tutorial_check.h"
#include "editor/editor.h"
#include "editor/editor_model.h"
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace teatime {
namespace {

// Whether three cells of one colour stand in a row or a column anywhere.
bool HasLine(const LevelSave& level) {
    const Grid2D<int32_t>& e = level.elements;
    // Tests whether a line of three starts at (x, y) and runs right or towards higher y. Every
    // cell is tried as a start, so the opposite directions need no check.
    const auto same = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        const int32_t c = e.at(x, y);
        // Empty cells (0) and codes from first_custom up do not count as colours. The far cell is
        // checked against the grid before it is read, and the middle one lies between two valid
        // cells. In a grid 5 wide, a start at x = 3 needs x = 5 and is turned down. The cell type
        // plays no part, so colours stored on cookies count too.
        return c > 0 && c < element_code::first_custom && e.contains(x + 2 * dx, y + 2 * dy) &&
               e.at(x + dx, y + dy) == c && e.at(x + 2 * dx, y + 2 * dy) == c;
    };
    for (int32_t x = 0; x < e.width; ++x) {
        for (int32_t y = 0; y < e.height; ++y) {
            if (same(x, y, 1, 0) || same(x, y, 0, 1)) {
                return true;
            }
        }
    }
    return false;
}

// A collection of one open, empty level 7, opened.
editor_model ModelWithLevel(int32_t width = 5, int32_t height = 4, int32_t colours = 6) {
    LevelSave level;
    level.level_name = 7;
    level.field = Grid2D<CellType>(width, height, CellType::open);
    level.elements = Grid2D<int32_t>(width, height, 0);
    level.max_types = colours;
    editor_model model(AllLevels{{level}});
    // Opening a level leaves no undo step: the paint tests expect CanUndo to be false on a model
    // that has been opened and then refused its edits.
    EXPECT_TRUE(model.Open(7));
    return model;
}

TEST(EditorPaint, TheDigitKeysChooseTheCellTypeAndElement) {
    struct Case {
        std::vector<int32_t> keys;
        // No value when the keys choose no paint, which is not the same as painting an open, empty
        // cell with key 9.
        std::optional<CellPaint> paint;
    };
    // The order in which the keys are listed does not matter: {1, 0} gives the hole although 1
    // comes first. Type and element are chosen apart, so {0, 6} gives a hole that carries the
    // carton box code, while {8, 2} keeps the open type of key 8 and not the cookie of key 2.
    const Case cases[] = {
        {{1}, CellPaint{CellType::ice, 0}},
        {{2}, CellPaint{CellType::cookie, 0}},
        {{3}, CellPaint{CellType::wood_box, 0}},
        {{4}, CellPaint{CellType::wood_ice, 0}},
        {{5}, CellPaint{CellType::blot, 0}},
        {{6}, CellPaint{CellType::open, element_code::carton_box}},
        {{7}, CellPaint{CellType::open, element_code::cake_box}},
        {{9}, CellPaint{CellType::open, 0}},
        {{0}, CellPaint{CellType::hole, 0}},
        {{8}, CellPaint{CellType::open, element_code::colour_bomb}},
        {{}, std::nullopt},
        // Several at once: the hole first, then 6/7/8/9, then 5 down to 1; the cake box before the carton
        // box, and both before the colour bomb.
        {{1, 0}, CellPaint{CellType::hole, 0}},
        {{1, 5}, CellPaint{CellType::blot, 0}},
        {{6, 7}, CellPaint{CellType::open, element_code::cake_box}},
        {{0, 6}, CellPaint{CellType::hole, element_code::carton_box}},
        {{8, 2}, CellPaint{CellType::open, element_code::colour_bomb}},
        {{6, 8}, CellPaint{CellType::open, element_code::carton_box}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaintForKeys(c.keys), c.paint) << "keys " << ::testing::PrintToString(c.keys);
    }
}

TEST(EditorPaint, EachPaintIsWrittenIntoTheLevelAndIceCountsAsItsGoal) {
    for (int32_t key : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        editor_model model = ModelWithLevel();
        // A cell no key paints exactly, so that every key changes it.
        ASSERT_TRUE(model.Paint({3, 2}, CellPaint{CellType::wood_ice, element_code::orange}));
        // Each digit from 0 to 9 has a paint of its own, as the table in the test above lists, so
        // the result can be dereferenced.
        const CellPaint paint = *PaintForKeys(std::vector<int32_t>{key});
        ASSERT_TRUE(model.Paint({3, 2}, paint)) << "key " << key;
        const LevelSave& level = *model.Current();
        EXPECT_EQ(level.field.at(3, 2), paint.type) << "key " << key;
        EXPECT_EQ(level.elements.at(3, 2), paint.element) << "key " << key;
        // (2, 3) is (3, 2) with x and y swapped, and both lie inside the 5 by 4 grid, so a mix-up
        // of the two would show here.
        EXPECT_EQ(level.field.at(2, 3), CellType::open) << "only the one cell changes";
        const bool ice = paint.type == CellType::ice || paint.type == CellType::wood_ice;
        // The cell held wood_ice before this paint, so the goal has to fall back as well as rise:
        // key 2 takes it from 1 to 0, and key 4 leaves it at 1.
        EXPECT_EQ(level.goal_ices, ice ? 1 : 0) << "key " << key;
    }
    editor_model model = ModelWithLevel();
    // Columns run from 0 to 4, so x = 5 is the first one outside.
    EXPECT_FALSE(model.Paint({5, 0}, CellPaint{CellType::ice, 0})) << "outside the grid";
    EXPECT_FALSE(model.Paint({0, 0}, CellPaint{CellType::open, 0})) << "changes nothing";
    EXPECT_FALSE(model.CanUndo()) << "a refused paint leaves no step to undo";
}

TEST(EditorColourCycle, StepsColoursOnlyOnCellsThatHoldAnElement) {
    struct Case {
        CellType type;
        int32_t element;
        std::optional<int32_t> after; // nothing: the cell is left alone
    };
    const Case cases[] = {
        {CellType::open, 0, 1},
        {CellType::open, 3, 4},
        {CellType::open, 6, 1},
        {CellType::ice, 5, 6},
        {CellType::wood_box, 2, 3},
        {CellType::wood_ice, 0, 1},
        {CellType::open, element_code::carton_box, 1},
        {CellType::open, element_code::cake_box, 1},
        {CellType::hole, 0, std::nullopt},
        {CellType::cookie, 0, std::nullopt},
        {CellType::blot, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        editor_model model = ModelWithLevel();
        // The result is not checked, because the case of an open cell with element 0 paints what
        // is already there and is refused.
        model.Paint({1, 1}, CellPaint{c.type, c.element});
        // Taken after the paint, so that a difference later on can come from the colour step
        // alone.
        const uint64_t revision = model.Revision();
        EXPECT_EQ(model.CycleColour({1, 1}), c.after.has_value()) << static_cast<int>(c.type) << "/" << c.element;
        // Where no change is expected, the element has to be the one painted. Otherwise 0 and the
        // box codes step to 1, and 6 wraps round to 1.
        EXPECT_EQ(model.Current()->elements.at(1, 1), c.after.value_or(c.element));
        EXPECT_EQ(model.Current()->field.at(1, 1), c.type) << "the cell type never changes";
        EXPECT_EQ(model.Revision() != revision, c.after.has_value());
    }
    // Five steps from colour 3 come round to it again through every colour.
    editor_model model = ModelWithLevel();
    model.Paint({0, 0}, CellPaint{CellType::open, 3});
    std::vector<int32_t> seen;
    // Six steps from colour 3 pass through 4, 5, 6, 1 and 2 and end on 3 again, so the wrap from 6
    // to 1 is taken and 0 is not visited.
    for (int i = 0; i < 6; ++i) {
        model.CycleColour({0, 0});
        seen.push_back(model.Current()->elements.at(0, 0));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{4, 5, 6, 1, 2, 3}));
}

TEST(EditorRandomFill, UsesTheLevelsColoursAndLeavesNoLine) {
    // Four colour counts with 25 seeds each make 100 fills. Three colours leave the fewest choices
    // for avoiding a line.
    for (int32_t colours = 3; colours <= 6; ++colours) {
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            editor_model model = ModelWithLevel(9, 8, colours);
            // The cells planted here cover the separate rules of a fill: the hole, cookie and blot
            // take no colour, the carton box keeps its place, and the wood_ice cell is filled like
            // an open one.
            model.Paint({0, 0}, CellPaint{CellType::hole, 0});
            model.Paint({4, 4}, CellPaint{CellType::cookie, 0});
            model.Paint({5, 4}, CellPaint{CellType::blot, 0});
            model.Paint({2, 6}, CellPaint{CellType::open, element_code::carton_box});
            model.Paint({3, 3}, CellPaint{CellType::wood_ice, 0});
            // The seed fixes the draw, so a failure can be repeated from the seed in its message.
            Random random(seed);
            ASSERT_TRUE(model.RandomFill(random)) << colours << " colours, seed " << seed;
            const LevelSave& level = *model.Current();
            EXPECT_FALSE(HasLine(level)) << colours << " colours, seed " << seed;
            for (int32_t x = 0; x < 9; ++x) {
                for (int32_t y = 0; y < 8; ++y) {
                    const int32_t code = level.elements.at(x, y);
                    // The box has to be tested first. Its cell is open and so holds an element,
                    // and the box code would fail the check for a colour from 1 to the level's
                    // count.
                    if (x == 2 && y == 6) {
                        EXPECT_EQ(code, element_code::carton_box) << "the box painted there stays";
                    } else if (HoldsElement(level.field.at(x, y))) {
                        EXPECT_TRUE(code >= 1 && code <= colours) << x << "," << y << " holds " << code;
                    } else {
                        EXPECT_EQ(code, 0) << "a hole, cookie or blot gets no colour";
                    }
                }
            }
        }
    }
}

TEST(EditorRandomFill, KeepsClearOfColoursLeftOnCellsItDoesNotFill) {
    // Two reds stored on cookies (a collection may hold them) would make a line with a red drawn between.
    editor_model model = ModelWithLevel(3, 3, 3);
    // The two cookies stand at the ends of the middle row with (1, 1) between them, so with three
    // colours the fill may put 1 or 2 there but not 3.
    model.Paint({0, 1}, CellPaint{CellType::cookie, 3});
    model.Paint({2, 1}, CellPaint{CellType::cookie, 3});
    // The same model is filled again for each seed, so from the second pass on the fill starts
    // from a board that already has colours.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        ASSERT_TRUE(model.RandomFill(random));
        EXPECT_NE(model.Current()->elements.at(1, 1), 3) << "seed " << seed;
        EXPECT_FALSE(HasLine(*model.Current())) << "seed " << seed;
    }
}

TEST(EditorUndo, EverySequenceOfEditsUndoesToTheStartAndRedoesToTheEnd) {
    using Edit = std::function<bool(editor_model&)>;
    const Edit paint_ice = [](editor_model& m) { return m.Paint({1, 1}, CellPaint{CellType::ice, 0}); };
    // Column 3 is cut off by the 3 by 3 shrink, while the ice at (1, 1) survives it. The first
    // case needs both kinds of cell.
    const Edit paint_box = [](editor_model& m) { return m.Paint({3, 2}, CellPaint{CellType::open, 100}); };
    const Edit cycle = [](editor_model& m) { return m.CycleColour({2, 2}); };
    const Edit shrink = [](editor_model& m) { return m.Resize(3, 3); };
    const Edit grow = [](editor_model& m) { return m.Resize(6, 7); };
    // The generator is made anew with the same seed on each call, so a fill does not depend on how
    // many fills ran before it.
    const Edit fill = [](editor_model& m) {
        Random random(5);
        return m.RandomFill(random);
    };
    const Edit steps = [](editor_model& m) { return m.SetNumber(LevelNumber::steps, 22); };
    const Edit goal = [](editor_model& m) { return m.SetNumber(LevelNumber::goal_red, 30); };
    const Edit hard = [](editor_model& m) { return m.SetHard(true); };
    const Edit create = [](editor_model& m) { return m.Create(8, 4, 5, 4); };
    const Edit open_first = [](editor_model& m) { return m.Open(7); };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
    };
    // The cases mix edits that change one cell, the whole grid, the level's numbers and the list
    // of levels, so that an undo step of one kind has to work on top of another.
    const Case cases[] = {
        {"paint then resize away the painted cell", {paint_ice, paint_box, shrink}},
        {"resize down and up again loses the cells in between", {fill, shrink, grow}},
        {"numbers and the hard flag", {steps, goal, hard, steps}},
        {"a new level and edits on both", {paint_ice, create, fill, open_first, cycle, grow}},
        {"fill over painted boxes", {paint_box, cycle, fill, paint_ice}},
    };
    for (const Case& c : cases) {
        editor_model model = ModelWithLevel();
        const AllLevels start = model.Levels();
        std::vector<AllLevels> after;
        std::vector<std::optional<int32_t>> open_after;
        for (const Edit& edit : c.edits) {
            // The result is ignored: an edit in a sequence may change nothing, like the second
            // setting of the steps to 22.
            edit(model);
            after.push_back(model.Levels());
            open_after.push_back(model.CurrentName());
        }
        int undone = 0;
        // The steps are counted here and not taken from the number of edits, since opening a level
        // or repeating a value need not leave a step of its own.
        while (model.Undo()) {
            ++undone;
        }
        EXPECT_EQ(model.Levels(), start) << c.name;
        // The undo has to bring back the open level too: in the case that creates level 8, that
        // level is gone and 7 has to be open again.
        EXPECT_EQ(model.CurrentName(), std::optional<int32_t>(7)) << c.name;
        for (int i = 0; i < undone; ++i) {
            ASSERT_TRUE(model.Redo()) << c.name;
        }
        // As many redos as undos use up all the steps, and nothing may remain after them.
        EXPECT_FALSE(model.CanRedo()) << c.name;
        EXPECT_EQ(model.Levels(), after.back()) << c.name;
        // In the case with two levels the last edits are on level 7, so the redo has to return
        // there after going through the edits of level 8.
        EXPECT_EQ(model.CurrentName(), open_after.back()) << c.name;
    }
}

TEST(EditorUndo, ResizeKeepsTheSharedCellsAndUndoBringsBackTheCut) {
    editor_model model = ModelWithLevel(5, 4);
    // (4, 3) is cut off by the resize to 3 by 6 and (1, 1) is kept, so the test sees both sides of
    // the cut.
    model.Paint({4, 3}, CellPaint{CellType::wood_box, 2});
    model.Paint({1, 1}, CellPaint{CellType::ice, 5});
    ASSERT_TRUE(model.Resize(3, 6));
    const LevelSave& small = *model.Current();
    EXPECT_EQ(small.field.width, 3);
    EXPECT_EQ(small.field.height, 6);
    EXPECT_EQ(small.elements.width, 3);
    EXPECT_EQ(small.elements.height, 6);
    EXPECT_EQ(small.field.at(1, 1), CellType::ice);
    EXPECT_EQ(small.elements.at(1, 1), 5);
    // Row 5 lies beyond the old height of 4, so this is a cell added by the resize.
    EXPECT_EQ(small.field.at(2, 5), CellType::open);
    // Three is the smallest side: the resize to 3 by 6 went through and 2 is refused.
    EXPECT_FALSE(model.Resize(2, 6)) << "below the smallest side";
    EXPECT_FALSE(model.Resize(3, kMaxBoardSide + 1)) << "above the largest side";
    // One undo goes straight back to the 5 by 4 level, so the two refused resizes left no steps.
    // The cut cell returns with its type and its colour.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Current()->field.at(4, 3), CellType::wood_box);
    EXPECT_EQ(model.Current()->elements.at(4, 3), 2);
    // A new edit after an undo drops what could have been redone.
    ASSERT_TRUE(model.Redo());
    // After this second undo a redo is available again, as the step before it showed, so the
    // number set next has something to drop.
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.SetNumber(LevelNumber::steps, 12));
    EXPECT_FALSE(model.CanRedo());
    // The new number went to the level as it was before the resize, which is 5 wide.
    EXPECT_EQ(model.Current()->field.width, 5);
}

TEST(EditorUndo, UndoingANewLevelTakesItOutAndReopensTheLevelBefore) {
    editor_model model = ModelWithLevel();
    // Creating a level also opens it: the redo further down expects level 8 to be the open one.
    ASSERT_TRUE(model.Create(8, 6, 6, 5));
    EXPECT_FALSE(model.Create(8, 6, 6, 5)) << "a level of that number exists";
    EXPECT_FALSE(model.Create(9, 6, 6, 7)) << "seven colours";
    EXPECT_EQ(model.Levels().levels.size(), 2u);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Levels().levels.size(), 1u);
    EXPECT_EQ(model.CurrentName(), std::optional<int32_t>(7));
    // A single undo empties the history, so neither of the two refused creations left a step.
    EXPECT_FALSE(model.CanUndo());
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.CurrentName(), std::optional<int32_t>(8));
    EXPECT_EQ(model.Levels().levels.back().max_types, 5);

    // A model made without a collection has no levels, so edits are refused until Create adds one.
    editor_model empty;
    EXPECT_FALSE(empty.Paint({0, 0}, CellPaint{CellType::ice, 0})) << "no level open";
    EXPECT_FALSE(empty.Open(1));
    ASSERT_TRUE(empty.Create(1, 9, 9, 6));
    ASSERT_TRUE(empty.Undo());
    EXPECT_TRUE(empty.Levels().levels.empty());
    // There was no level open before the creation, so undoing it leaves none open. Callers of
    // Current have to be ready for a null pointer.
    EXPECT_EQ(empty.Current(), nullptr);
}

// Four levels numbered 1 to 4, told apart by their steps (10, 20, 30, 40); the first and the third
// teach with a tutorial (told apart by their first move), and one tutorial names a position with no level.
AllLevels FourLevels() {
    AllLevels all;
    for (int32_t i = 0; i < 4; ++i) {
        LevelSave level;
        level.level_name = i + 1;
        level.field = Grid2D<CellType>(3, 3, CellType::open);
        level.elements = Grid2D<int32_t>(3, 3, 0);
        level.max_types = 3;
        level.steps = 10 * (i + 1);
        all.levels.push_back(level);
    }
    // A tutorial's level is a position counted from 0, while level_name counts from 1: position 2
    // is the level with 30 steps. The list is deliberately not in the order of the levels, so a
    // change that sorted it would show.
    all.tutorials = {{2, {TutorialMoves{{2, 0}, {2, 1}, {}}}},
                     {0, {TutorialMoves{{0, 0}, {0, 1}, {}}}},
                     {9, {TutorialMoves{{1, 0}, {1, 1}, {}}}}};
    return all;
}

using Taught = std::pair<int32_t, int32_t>; // a tutorial's level by its steps, and its first move's column

// The steps of the levels in order, and each tutorial (in list order) with the steps of its level.
std::pair<std::vector<int32_t>, std::vector<Taught>> Order(const AllLevels& all) {
    std::vector<int32_t> levels;
    for (const LevelSave& level : all.levels) {
        levels.push_back(level.steps);
    }
    std::vector<Taught> tutorials;
    for (const TutorialData& t : all.tutorials) {
        // The position is checked before it is used as an index. A tutorial without a level, like
        // the one at 9, gets -1 for its steps.
        const bool known = t.level >= 0 && static_cast<size_t>(t.level) < all.levels.size();
        tutorials.emplace_back(known ? all.levels[static_cast<size_t>(t.level)].steps : -1,
                               t.moves.front().firs_element.x);
    }
    return {levels, tutorials};
}

TEST(EditorOrder, TutorialsFollowTheirLevelsWhenLevelsAreMovedInsertedOrRemoved) {
    using Change = std::function<bool(editor_model&)>;
    // Each change acts on the open level, which is why a case names the level to open first.
    const Change later = [](editor_model& m) { return m.Move(1); };
    const Change earlier = [](editor_model& m) { return m.Move(-1); };
    const Change insert = [](editor_model& m) { return m.Insert(4, 5, 3); };
    const Change remove = [](editor_model& m) { return m.Remove(); };
    struct Case {
        const char* name;
        int32_t open;
        Change change;
        // Steps identify a level better than its number here, because the numbers are given out
        // anew after each change.
        std::vector<int32_t> levels;    // steps in collection order; 0 for the new level
        std::vector<Taught> tutorials;
        std::optional<int32_t> open_after;
    };
    // In the first case the level with 10 steps moves from position 0 to 1 and its tutorial goes
    // along, while the list of tutorials keeps its order. An inserted level takes the place of the
    // open one and pushes it back. The tutorial at position 9 has no level to follow and is gone
    // from each expected list.
    const Case cases[] = {
        {"the first level one later", 1, later, {20, 10, 30, 40}, {{30, 2}, {10, 0}}, 2},
        {"a tutorial level one earlier", 3, earlier, {10, 30, 20, 40}, {{30, 2}, {10, 0}}, 2},
        {"a plain level past a tutorial level", 4, earlier, {10, 20, 40, 30}, {{30, 2}, {10, 0}}, 3},
        {"a new level in the second place", 2, insert, {10, 0, 20, 30, 40}, {{30, 2}, {10, 0}}, 2},
        {"a new level first", 1, insert, {0, 10, 20, 30, 40}, {{30, 2}, {10, 0}}, 1},
        {"the first level removed, with its tutorial", 1, remove, {20, 30, 40}, {{30, 2}}, 1},
        {"a level before a tutorial level removed", 2, remove, {10, 30, 40}, {{30, 2}, {10, 0}}, 2},
        {"the last level removed: the one before opens", 4, remove, {10, 20, 30}, {{30, 2}, {10, 0}}, 3},
    };
    for (const Case& c : cases) {
        editor_model model(FourLevels());
        ASSERT_TRUE(model.Open(c.open)) << c.name;
        const AllLevels start = model.Levels();
        ASSERT_TRUE(c.change(model)) << c.name;
        const auto [levels, tutorials] = Order(model.Levels());
        EXPECT_EQ(levels, c.levels) << c.name;
        EXPECT_EQ(tutorials, c.tutorials) << c.name;
        EXPECT_EQ(model.CurrentName(), c.open_after) << c.name;
        // Numbers have to match places after each change: with the first of four levels removed,
        // the rest become 1, 2 and 3.
        for (size_t i = 0; i < model.Levels().levels.size(); ++i) {
            EXPECT_EQ(model.Levels().levels[i].level_name, static_cast<int32_t>(i) + 1) << c.name << ": numbered anew";
        }
        const AllLevels after = model.Levels();
        ASSERT_TRUE(model.Undo()) << c.name;
        // The whole collection is compared, so the undo also has to restore the old numbers and
        // the tutorial at position 9.
        EXPECT_EQ(model.Levels(), start) << c.name;
        EXPECT_EQ(model.CurrentName(), std::optional<int32_t>(c.open)) << c.name;
        ASSERT_TRUE(model.Redo()) << c.name;
        EXPECT_EQ(model.Levels(), after) << c.name;
        EXPECT_EQ(model.CurrentName(), c.open_after) << c.name;
    }
}

TEST(EditorOrder, ChangesThatCannotBeMadeAreRefusedAndLeaveNoStep) {
    editor_model model(FourLevels());
    // The constructor opens no level, even when the collection has some.
    EXPECT_FALSE(model.Move(1)) << "no level open";
    EXPECT_FALSE(model.Remove()) << "no level open";
    EXPECT_FALSE(model.Insert(5, 5, 3)) << "no level open";
    ASSERT_TRUE(model.Open(1));
    EXPECT_FALSE(model.Move(-1)) << "already the first";
    // Three levels follow the first, so there would be room for two places; it is the size of the
    // step that is refused.
    EXPECT_FALSE(model.Move(2)) << "one place at a time";
    EXPECT_FALSE(model.Insert(kMaxBoardSide + 1, 5, 3));
    EXPECT_FALSE(model.Insert(5, 5, kMaxColours + 1));
    ASSERT_TRUE(model.Open(4));
    EXPECT_FALSE(model.Move(1)) << "already the last";
    // One check covers all the refusals above, as each would have left a step if it had gone
    // through.
    EXPECT_FALSE(model.CanUndo());
    // The tutorial at position 9 has to be there still, though a change that succeeds drops it.
    EXPECT_EQ(model.Levels(), FourLevels());

    editor_model one(AllLevels{{FourLevels().levels.front()}});
    ASSERT_TRUE(one.Open(1));
    // With no neighbour to open, removing the last remaining level leaves none open.
    ASSERT_TRUE(one.Remove());
    EXPECT_TRUE(one.Levels().levels.empty());
    EXPECT_EQ(one.Current(), nullptr);
}

TEST(EditorOrder, TheShippedCollectionMovedAndMovedBackIsTheSameText) {
    std::ifstream in(std::filesystem::path(TEATIME_ASSETS_DIR) / "levels" / "collection.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    AllLevels shipped;
    std::string error;
    ASSERT_TRUE(LevelsFromJson(nlohmann::ordered_json::parse(text.str()), shipped, error)) << error;
    ASSERT_FALSE(shipped.tutorials.empty());
    editor_model model(shipped);
    // The first level teaches: move it past the second and back.
    ASSERT_TRUE(model.Open(1));
    ASSERT_TRUE(model.Move(1));
    // Without this check the test would also pass if neither move did anything, because the text
    // would be the same at the end.
    EXPECT_NE(CollectionText(model.Levels()), text.str());
    EXPECT_EQ(model.Levels().levels[1].field, shipped.levels[0].field);
    // The tutorial moved from position 0 to position 1 with its level.
    EXPECT_EQ(TutorialOf(model.Levels().tutorials, 1)->moves, TutorialOf(shipped.tutorials, 0)->moves);
    ASSERT_TRUE(model.Move(-1));
    // This holds as long as the shipped levels are numbered from 1 in order and each tutorial has
    // a level, because a move numbers the levels anew and drops tutorials without one.
    EXPECT_EQ(CollectionText(model.Levels()), text.str());
}

TEST(EditorLookup, GetLevelByNameAnswersTheFirstRecordOfThatNumber) {
    AllLevels levels;
    for (int32_t name : {4, 9, 4}) {
        LevelSave level;
        level.level_name = name;
        // The size is read before the level is added, so the three records get 10, 11 and 12
        // steps, and the two with number 4 can be told apart.
        level.steps = static_cast<int32_t>(levels.levels.size()) + 10;
        levels.levels.push_back(level);
    }
    const LevelSave* found = editor::GetLevelByName(levels, 4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->steps, 10) << "the first of the two level 4s";
    ASSERT_NE(editor::GetLevelByName(levels, 9), nullptr);
    EXPECT_EQ(editor::GetLevelByName(levels, 9)->steps, 11);
    EXPECT_EQ(editor::GetLevelByName(levels, 5), nullptr);
    // The collection is a temporary that ends with this statement, so the pointer is compared with
    // null and not kept.
    EXPECT_EQ(editor::GetLevelByName(AllLevels{}, 4), nullptr);
}

} // namespace
} // namespace teatime
