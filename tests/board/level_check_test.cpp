/*
 * Feeds small hand-drawn boards to the level and tutorial checks and compares the answers with
 * exact expected problems and notes. The Board helper turns text rows into a level that already
 * has a score goal, and most tests then change a few fields so that an expected message can come
 * only from that change. Tables of cases run through one loop each, with the case name printed on
 * failure. Problems mark a level that cannot be played as meant, while notes describe a playable
 * level with something odd in it. The expected lists also fix the order of the messages.
 */
#include "board/level_check.h"
#include "board/tutorial_check.h"

#include <gtest/gtest.h>

#include <string>

namespace teatime {
namespace {

// A board drawn in text, top row first as it looks on screen: '.' an open cell for a random
// colour, '#' a hole, 'c' a cookie, 'w' a wooden box, '1'..'6' a preset colour, 'B' a colour
// bomb, 'K' a carton box.
LevelSave Board(std::vector<std::string> rows, int32_t colours) {
    // The text is read top row first but y counts upwards, so the last string becomes y = 0. The
    // width comes from the first row alone: there must be at least one row, and the others must be
    // just as long.
    LevelSave level;
    int32_t height = static_cast<int32_t>(rows.size());
    int32_t width = static_cast<int32_t>(rows[0].size());
    level.field = Grid2D<CellType>(width, height);
    level.elements = Grid2D<int32_t>(width, height);
    for (int32_t y = 0; y < height; ++y) {
        // With four rows, y = 0 reads rows[3] and y = 3 reads rows[0].
        const std::string& row = rows[static_cast<size_t>(height - 1 - y)];
        for (int32_t x = 0; x < width; ++x) {
            char c = row[static_cast<size_t>(x)];
            // Characters that name an element, such as '3', 'B' or 'K', fall through to an open
            // cell; the element itself goes into the other grid.
            level.field.at(x, y) = c == '#'   ? CellType::hole
                                   : c == 'c' ? CellType::cookie
                                   : c == 'w' ? CellType::wood_box
                                              : CellType::open;
            // Cookies, wooden boxes and holes carry no preset element, just like '.', so a test
            // must tell them apart by the field grid. The digit's value is the colour number: '4'
            // gives 4.
            level.elements.at(x, y) = c >= '1' && c <= '6' ? c - '0'
                                      : c == 'B'           ? element_code::colour_bomb
                                      : c == 'K'           ? element_code::carton_box
                                                           : element_code::none;
        }
    }
    // The count is not compared with the digits drawn, so a board may preset colour 6 while only
    // five colours are dealt. Several cases below rely on that.
    level.max_types = colours;
    // A goal is needed for the level to pass the check. Tests of other goals have to set this back
    // to 0, because a score goal leaves the others uncounted.
    level.goal_score = 1000;
    return level;
}

// Asks whether the free cells can be coloured so that no three equal neighbours stand in a row or
// column, given the presets, the holes and the number of colours.
TEST(LevelCheck, LineFreeColouring) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t colours;
        bool exists;
    };
    // In "11.22" the middle cell makes 111 as colour 1 and 222 as colour 2, so two colours fail
    // and a third succeeds. In "1.1", ".3.", "1.1" the four edge cells must all be 2, which works
    // although the preset 3 lies above the colour count.
    const Case cases[] = {
        {"two colours fill an open board", {".....", ".....", ".....", "....."}, 2, true},
        {"one colour cannot fill three in a row", {"..."}, 1, false},
        {"one colour fits between holes", {"..#..", "##.##", "..#.."}, 1, true},
        {"a wooden box takes a colour too", {"..w"}, 1, false},
        {"cookies break lines", {"..c..", "cc.cc", "..c.."}, 1, true},
        {"a cell boxed in by two pairs of presets", {"11.22"}, 2, false},
        {"a third colour frees it", {"11.22"}, 3, true},
        {"presets already in a line", {"...", "222", "..."}, 6, false},
        {"three colour bombs make a line", {"BBB"}, 6, false},
        {"carton boxes never match", {"KKK", "..."}, 2, true},
        {"colour count above the presets", {"1.1", ".3.", "1.1"}, 2, true},
        {"presets in several columns", {"..2", ".1.", "2.1", "..1"}, 2, true},
    };
    for (const Case& c : cases) {
        // Starts as false so that the search itself has to report that it finished; a result
        // without that would not count as an answer.
        bool decided = false;
        EXPECT_EQ(LineFreeColouringExists(Board(c.rows, c.colours), &decided), c.exists) << c.name;
        EXPECT_TRUE(decided) << c.name;
    }
}

// A level with several faults must yield all its messages in a fixed order, and a fault must not
// drag further messages along with it.
TEST(LevelCheck, ReportsEveryProblemOfALevel) {
    LevelSave good = Board({"...", "..."}, 3);
    // The baseline has no problems, so whatever the copies below report comes from their own
    // changes.
    EXPECT_TRUE(CheckLevel(good).empty());

    LevelSave sizes = good;
    // The field stays 3 x 2 while the elements become 2 x 3. Both hold six cells, so comparing
    // cell counts alone would miss the mismatch.
    sizes.elements = Grid2D<int32_t>(2, 3);
    sizes.max_types = 7;
    sizes.goal_score = 0;
    sizes.field.at(1, 1) = static_cast<CellType>(9);
    std::vector<std::string> problems = CheckLevel(sizes);
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "field is 3 x 2 but elements is 2 x 3");
    EXPECT_EQ(problems[1], "max_types is 7, not 1 to 6");
    EXPECT_EQ(problems[2], "no goal: every goal count is 0");
    EXPECT_EQ(problems[3], "unknown cell type 9 at [1][1]");

    // The gap between the two 1s can only become a third 1, so no colouring exists. The single
    // expected message also shows that the apples satisfied the goal check.
    LevelSave stuck = Board({"1.1"}, 1);
    stuck.goal_score = 0;
    stuck.goal_apples = 1; // a fruit goal is a goal
    EXPECT_EQ(CheckLevel(stuck),
              std::vector<std::string>{"no line-free colouring of the random cells with 1 colour(s)"});

    // The line is the bottom row, and its position is given as [x][y] of its first cell, here
    // [0][0].
    LevelSave line = Board({"4.4", "444"}, 5);
    EXPECT_EQ(CheckLevel(line),
              std::vector<std::string>{"no line-free colouring: the preset elements make a line at [0][0]"});

    // Two bad codes share one message that names the first and counts the rest. The scan goes
    // column by column: [0][1] comes before [2][0], which a row by row scan would meet first.
    LevelSave codes = good;
    codes.elements.at(0, 1) = 7;
    codes.elements.at(2, 0) = -1;
    codes.steps = -3;
    EXPECT_EQ(CheckLevel(codes), (std::vector<std::string>{"unknown element code 7 at [0][1] and 1 more",
                                                           "steps is -3, not 0 (30 steps) or more"}));

    // Board needs at least one row to read the width from, so a height of 0 has to be put in by
    // hand afterwards.
    LevelSave flat = Board({"......."}, 3);
    flat.field = Grid2D<CellType>(7, 0);
    flat.elements = Grid2D<int32_t>(7, 0);
    EXPECT_EQ(CheckLevel(flat), std::vector<std::string>{"the board is empty (7 x 0)"});

    // One empty string gives the other kind of empty board, with width 0 and height 1.
    LevelSave empty = Board({""}, 3);
    EXPECT_EQ(CheckLevel(empty), std::vector<std::string>{"the board is empty (0 x 1)"});
}

// With max_types n the board deals colours 1 to n, cyan being 5 and blue 6. A goal for a colour
// that is not dealt can be met only from presets: two preset blue fail a goal of 3, three meet it.
TEST(LevelCheck, ColourGoalForAColourNotInPlay) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int32_t colours;
        int32_t goal_score;
        int32_t goal_blue;
        int32_t goal_cyan;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"blue is dealt with six colours", {"....", "...."}, 6, 0, 10, 0, {}},
        {"cyan is the last colour of five", {"....", "...."}, 5, 0, 0, 10, {}},
        {"blue above five colours",
         {"....", "...."},
         5,
         0,
         10,
         0,
         {"goal_blue is 10 but max_types 5 deals no blue and only 0 blue are preset: the goal cannot be "
          "met"}},
        {"cyan and blue above four colours",
         {"....", "...."},
         4,
         0,
         1,
         1,
         {"goal_cyan is 1 but max_types 4 deals no cyan and only 0 cyan are preset: the goal cannot be met",
          "goal_blue is 1 but max_types 4 deals no blue and only 0 blue are preset: the goal cannot be met"}},
        {"too few preset blue",
         {"6...", "...6"},
         5,
         0,
         3,
         0,
         {"goal_blue is 3 but max_types 5 deals no blue and only 2 blue are preset: the goal cannot be met"}},
        {"enough preset blue", {"6..6", ".6.."}, 5, 0, 3, 0, {}},
        {"a score goal leaves the colours uncounted", {"....", "...."}, 5, 500, 10, 0, {}},
    };
    for (const Case& c : cases) {
        LevelSave level = Board(c.rows, c.colours);
        // Replaces the score goal that Board sets; left in place, it would hide the colour goals
        // from the check.
        level.goal_score = c.goal_score;
        level.goal_blue = c.goal_blue;
        level.goal_cyan = c.goal_cyan;
        EXPECT_EQ(CheckLevel(level), c.problems) << c.name;
    }
}

// One kind of goal decides the level, in the order score, ice, fruit, colours; goals of a later
// kind are named as uncounted. Cherries and apples are one kind, and so are all colours, so goals
// within a kind count together.
TEST(LevelCheck, GoalsTheLevelScreenDoesNotCountAreNamed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(LevelSave&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"score alone", [](LevelSave&) {}, {}},
        {"score with the ice the editor writes",
         [](LevelSave& l) { l.goal_ices = 7; },
         {"goal_ices 7 is not counted: the level's goal is its score"}},
        {"ice before fruit and colours",
         [](LevelSave& l) {
             l.goal_score = 0;
             l.goal_ices = 10;
             l.goal_cherrys = 1;
             l.goal_cyan = 15;
         },
         {"goal_cherrys 1 is not counted: the level's goal is its ice",
          "goal_cyan 15 is not counted: the level's goal is its ice"}},
        {"both fruits count together",
         [](LevelSave& l) {
             l.goal_score = 0;
             l.goal_cherrys = 1;
             l.goal_apples = 2;
             l.goal_red = 5;
         },
         {"goal_red 5 is not counted: the level's goal is its fruit"}},
        {"several colours count together",
         [](LevelSave& l) {
             l.goal_score = 0;
             l.goal_pink = 5;
             l.goal_blue = 5;
         },
         {}},
        {"no goal at all is a problem, not a note", [](LevelSave& l) { l.goal_score = 0; }, {}},
    };
    for (const Case& c : cases) {
        // A fresh board for each case keeps one case's goals out of the next.
        LevelSave level = Board({"...", "..."}, 6);
        c.set(level);
        EXPECT_EQ(UncountedGoals(level), c.expected) << c.name;
    }
}

// Sweets come in at the top row and fall straight down (over holes in one move) or slide to a lower
// diagonal neighbour under a hole; a cell none of that reaches is never refilled.
TEST(LevelCheck, CellsNoSweetCanFallOrSlideIntoAreNoted) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<GridPos> never;
    };
    // In "##.", "...", "..." the sweets enter only at (2,2). From there one can slide to (1,1),
    // but (0,1) lies under a hole and its only upper diagonal on the board, (1,2), is a hole too,
    // so it stays empty once cleared.
    const Case cases[] = {
        {"an open board", {"...", "...", "..."}, {}},
        {"a fall over a hole", {"...", ".#.", "..."}, {}},
        {"under a hole at the top, fed from the side", {"#..", "...", "..."}, {}},
        {"a pocket beside a hole under a hole", {"#.#", "#.#", "..."}, {}},
        {"a fall over a run of holes", {"#.#", "###", "#.#", "..."}, {}},
        {"a slide into a cell above holes only", {"#..", ".##", "###"}, {}},
        {"under a hole with holes above both its sides", {"##.", "...", "..."}, {{0, 1}}},
        {"two such cells, column by column", {"##.##", ".....", "....."}, {{0, 1}, {4, 1}}},
        {"boxes and cookies go in play: only holes wall a cell in", {"cww", "w.c", "..."}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeverRefilledCells(Board(c.rows, 3).field), c.never) << c.name;
    }
    // Such a cell is a note and not a problem: the same level passes CheckLevel.
    LevelSave level = Board({"##.", "...", "..."}, 3);
    ASSERT_TRUE(CheckLevel(level).empty()) << "the level can be played";
    EXPECT_EQ(LevelNotes(level), (std::vector<std::string>{
                                     "1 cell is never refilled, no sweet can fall or slide in: [0][1]"}));
}

TEST(LevelCheck, ABoardWhoseTopRowIsAllHolesGetsNoNewSweets) {
    LevelSave level = Board({"###", "...", "..."}, 3);
    EXPECT_EQ(CheckLevel(level), (std::vector<std::string>{"no sweet ever drops in: every cell of the top row is a hole"}));
    // The six open cells of the two lower rows are listed; the holes themselves are not.
    EXPECT_EQ(NeverRefilledCells(level.field).size(), 6u);
    EXPECT_TRUE(CheckLevel(Board({"#.#", "...", "..."}, 3)).empty()) << "one cell of the top row is enough";
}

TEST(LevelCheck, CollectionProblemsNameTheLevel) {
    AllLevels levels;
    // The middle level breaks the colour range and the last one gets no goal. Each adds a single
    // problem, and the sound first level adds none.
    levels.levels = {Board({"..."}, 3), Board({"..."}, 0), Board({"..."}, 3)};
    levels.levels[1].level_name = 42;
    levels.levels[2].goal_score = 0;
    std::vector<LevelProblem> problems = CheckLevels(levels);
    ASSERT_EQ(problems.size(), 2u);
    // The index is the position in the collection, counted from 0, and is separate from the
    // level's own name, 42.
    EXPECT_EQ(problems[0].index, 1u);
    EXPECT_EQ(problems[0].level_name, 42);
    EXPECT_EQ(problems[1].index, 2u);
}

TEST(LevelCheck, SearchBudgetRunningOutIsNotAnAnswer) {
    // Ten steps cannot even colour the 21 free cells once.
    LevelSave level = Board({"......11", ".......2", "......22"}, 2);
    // Starts as true so that the search must clear it when its steps run out. The returned value
    // is ignored, since it says nothing about the board in that case.
    bool decided = true;
    LineFreeColouringExists(level, &decided, 10);
    EXPECT_FALSE(decided);
}

} // namespace
} // namespace teatime

namespace teatime {
namespace {

// A tutorial's forced moves on the board as the level presets it: each must make its line, and is
// followed through the earlier moves' clears (what falls in is left to chance).
TEST(TutorialCheck, EachForcedMoveMustMakeALineOnThePresetBoard) {
    // The swap of (2,0) and (2,1) makes a line of five in both rows: two colour bombs stay where the
    // swapped elements land, and both rows fall in from above.
    const LevelSave fives = Board({".....", ".....", "33133", "11311"}, 4);
    // Most moves allow no extra free cells, so that list may be left out.
    const auto move = [](GridPos a, GridPos b, std::vector<GridPos> free = {}) {
        return TutorialMoves{a, b, std::move(free)};
    };
    struct Case {
        const char* name;
        LevelSave level;
        std::vector<TutorialMoves> moves;
        std::string problem; // the start of the first problem, empty for none
    };
    // Moves are numbered from 1 in the messages. After the first swap on this board both lower
    // rows are cleared, so (0,0) holds a random colour and cannot be used by a later move, while
    // the two bombs at (2,0) and (2,1) are still known. Swapping those sets them off, and nothing
    // after that can be foretold. A colour bomb swapped with a colour is accepted without a line.
    const Case cases[] = {
        {"a move that makes its lines", fives, {move({2, 0}, {2, 1}, {{0, 0}, {1, 0}})}, ""},
        {"the bonuses a move makes are there for the next", fives,
         {move({2, 0}, {2, 1}), move({2, 1}, {2, 0})}, ""},
        {"a move that makes no line", fives, {move({0, 0}, {1, 0})}, "tutorial move 1 (0,0) to (1,0): makes no line"},
        {"cells that are not neighbours", fives, {move({0, 0}, {2, 0})},
         "tutorial move 1 (0,0) to (2,0): the two cells are not neighbours"},
        {"a cell off the board", fives, {move({4, 0}, {5, 0})}, "tutorial move 1 (4,0) to (5,0): a cell is off"},
        {"a free cell off the board", fives, {move({2, 0}, {2, 1}, {{9, 9}})},
         "tutorial move 1 (2,0) to (2,1): the free cell (9,9) is off"},
        {"a cell the board colours at random", fives, {move({0, 2}, {0, 1})},
         "tutorial move 1 (0,2) to (0,1): (0,2) holds no preset element"},
        {"a second move in cells that have fallen in", fives, {move({2, 0}, {2, 1}), move({0, 0}, {1, 0})},
         "tutorial move 2 (0,0) to (1,0): (0,0) holds no preset element"},
        {"a move after bonuses went off", fives,
         {move({2, 0}, {2, 1}), move({2, 1}, {2, 0}), move({3, 0}, {4, 0})},
         "tutorial move 3 (3,0) to (4,0): comes after a bonus has gone off"},
        {"preset elements in a line already", Board({"111..", "23232"}, 4), {move({3, 0}, {4, 0})},
         "the preset elements already stand in a line"},
        {"a preset colour bomb swapped with a colour", Board({"...", "B13"}, 3), {move({0, 0}, {1, 0})}, ""},
        {"no moves", fives, {}, "the tutorial has no moves"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = TutorialProblems(c.level, TutorialData{0, c.moves});
        // Needs its own branch: an empty text is the start of every string, so the comparison
        // below would accept any problem.
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << (problems.empty() ? "" : problems.front());
        } else {
            ASSERT_FALSE(problems.empty()) << c.name;
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix and leaves the rest of the message free.
            EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << c.name << ": " << problems.front();
        }
    }
}

TEST(TutorialCheck, TheCollectionNamesTutorialsForMissingLevelsAndSecondTutorials) {
    AllLevels levels;
    levels.levels.push_back(Board({".....", ".....", "33133", "11311"}, 4));
    levels.levels[0].level_name = 7;
    const TutorialMoves good{{2, 0}, {2, 1}, {}};
    const TutorialMoves none{{0, 0}, {1, 0}, {}};
    // The first number is the level's index, not its name. Tutorials are counted from 0 in the
    // messages, so "tutorial 1" is the middle entry, whose level 3 does not exist.
    levels.tutorials = {{0, {good}}, {3, {good}}, {0, {none}}};
    const std::vector<LevelProblem> problems = CheckLevels(levels);
    // The third tutorial's move makes no line, yet it adds no problem of its own: a second
    // tutorial is reported only as being a second one.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].message, "tutorial 1 is for level 3, which the collection does not have");
    EXPECT_EQ(problems[1].index, 0u);
    EXPECT_EQ(problems[1].level_name, 7);
    EXPECT_EQ(problems[1].message, "tutorial 2 is a second tutorial for this level; only the first is played");
}

} // namespace
} // namespace teatime
