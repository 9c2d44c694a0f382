// Every timed sequence of the board ends with its board: a level read in (of another size) while a
// sequence is under way leaves the new board untouched by it. Run under AddressSanitizer, a sequence
// that went on with the old board would also show as a read of freed cells.

#include "board/board_world.h"
#include "board/game_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// Six by six; the top row holds a move.
const std::vector<std::string> kFirstBoard{"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4",
                                           "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"};
// Four by two, with a move in its top row.
const std::vector<std::string> kSecondBoard{"1 1 2 1", "3 4 5 6"};
const std::vector<std::string> kSecondRows{"o1 o1 o2 o1", "o3 o4 o5 o6"};

struct TaskCase {
    const char* name;
    // Starts the sequence on the settled first board and runs it part of the way.
    std::function<void(BoardWorld&)> start;
};

const std::vector<TaskCase> kTasks{
    {"swap",
     [](BoardWorld& w) {
         w.Drag({3, 5}, {2, 5});
         EXPECT_EQ(w.logic().State(), TurnState::wait) << "the slide is under way";
     }},
    {"swap back",
     [](BoardWorld& w) {
         w.Drag({4, 0}, {5, 0});
         w.world.RunFrames(5);
     }},
    {"fill wait",
     [](BoardWorld& w) {
         w.Drag({3, 5}, {2, 5});
         w.world.RunFrames(5);
     }},
    {"two colour bombs",
     [](BoardWorld& w) {
         for (const int32_t x : {0, 1}) {
             w.logic().GenerateBonusElements(Bonuse{x, 0, element_code::colour_bomb, bonus_code::colour_bomb},
                                             false, false);
         }
         w.Drag({0, 0}, {1, 0});
         w.world.RunFrames(4);
         EXPECT_EQ(w.logic().State(), TurnState::bonus) << "the lightning over the whole board is under way";
     }},
    {"colour bomb",
     [](BoardWorld& w) {
         w.logic().GenerateBonusElements(Bonuse{0, 0, element_code::colour_bomb, bonus_code::colour_bomb}, false,
                                         false);
         w.Drag({0, 0}, {1, 0});
         w.world.RunFrames(4);
         EXPECT_EQ(w.logic().State(), TurnState::bonus) << "the lightning over one colour is under way";
     }},
    {"conversion",
     [](BoardWorld& w) {
         w.logic().GenerateBonusElements(Bonuse{0, 0, element_code::colour_bomb, bonus_code::colour_bomb},
                                         false, false);
         w.logic().GenerateBonusElements(Bonuse{1, 0, 1, bonus_code::line_row}, false, false);
         w.Drag({0, 0}, {1, 0});
         w.world.RunFrames(12);
         EXPECT_EQ(w.logic().State(), TurnState::bonus) << "the conversion is under way";
     }},
    {"reshuffle",
     [](BoardWorld& w) {
         w.logic().MixField();
         w.world.RunFrames(3);
     }},
    {"level-end spawns",
     [](BoardWorld& w) {
         w.reports().steps_left = 4;
         w.logic().LevelEnd();
         w.world.RunFrames(16);
     }},
    {"level-end firing",
     [](BoardWorld& w) {
         w.reports().steps_left = 1;
         w.logic().LevelEnd();
         // The one step has become a bonus (a fifth of a second); the bonuses now go off one by one.
         w.world.RunFrames(6);
         EXPECT_TRUE(w.logic().BoostersSpawned());
         EXPECT_EQ(w.logic().State(), TurnState::filling) << "the bonuses are being fired";
     }},
    {"lose wait",
     [](BoardWorld& w) {
         w.logic().LevelLoseEnd();
         w.world.RunFrames(10);
     }},
    {"fireworks",
     [](BoardWorld& w) {
         for (int wave = 0; wave < 3; ++wave) {
             w.logic().CheckCombo();
         }
         w.world.RunFrames(2);
     }},
};

void PrintTo(const TaskCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardTasks : public ::testing::TestWithParam<TaskCase> {};

TEST_P(BoardTasks, ANewLevelEndsTheSequenceOfTheOldBoard) {
    const TaskCase& c = GetParam();
    {
        BoardWorld w;
        w.Play(MakeLevel(kFirstBoard));
        ASSERT_TRUE(w.Settle()) << c.name;
        c.start(w);
        ASSERT_GT(w.logic().Model().RunningSequences(), 0u) << c.name << ": the sequence is under way";

        const int steps_spent = w.reports().steps_spent;
        w.reports().goals.clear();
        w.Play(MakeLevel(kSecondBoard));
        ASSERT_TRUE(w.Settle()) << c.name;
        // Long enough for any sequence of the old board to have run to its end.
        w.world.RunFrames(240);

        EXPECT_EQ(w.logic().State(), TurnState::wait_turn) << c.name;
        EXPECT_EQ(w.Rows(), kSecondRows) << c.name << ": the new board is as its level deals it";
        EXPECT_TRUE(w.reports().goals.empty()) << c.name << ": nothing counted for the old board";
        EXPECT_EQ(w.reports().steps_spent, steps_spent) << c.name;
        EXPECT_EQ(w.reports().win_windows, 0) << c.name;
        EXPECT_EQ(w.reports().lose_windows, 0) << c.name;
        EXPECT_EQ(w.logic().Model().RunningSequences(), 0u) << c.name << ": no sequence is left running";
    }
}

INSTANTIATE_TEST_SUITE_P(Board, BoardTasks, ::testing::ValuesIn(kTasks),
                         [](const ::testing::TestParamInfo<TaskCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 ch = ch == ' ' || ch == '-' ? '_' : ch;
                             }
                             return name;
                         });

} // namespace
} // namespace teatime
