// A pause holds everything that moves on the board, watched through the board's trace: no move takes a
// step, no timed sequence goes on, no fruit leaves and counts behind the pause menu. And a start booster
// or the debug key that lands on a fruit leaves the fruit goal reachable.

#include "board/board_rules.h"
#include "board/board_trace.h"
#include "board/board_world.h"
#include "board/element_visual.h"
#include "board/game_logic.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// The board's events in order, as the simulator's trace has them.
class trace_recorder : public board_trace {
  public:
    void Swap(GridPos from, GridPos to) override { Add("swap", from, to.x * 10 + to.y); }
    void Group(const LineGroup& cells) override {
        Add("group", cells.front(), static_cast<int>(cells.size()));
    }
    void Destroyed(GridPos at, int32_t type, int32_t) override { Add("destroy", at, type); }
    void CellChanged(GridPos at, CellType type) override { Add("cell", at, static_cast<int>(type)); }
    void BonusPlaced(GridPos at, int32_t, int32_t bonus_type) override { Add("bonus", at, bonus_type); }
    void Fired(GridPos at, int32_t bonus_type) override { Add("fire", at, bonus_type); }
    void Goal(GoalType goal, int32_t count) override {
        Add("goal", GridPos{}, static_cast<int>(goal) * 1000 + count);
    }
    void Sound(AudioType sound) override { Add("sound", GridPos{}, static_cast<int>(sound)); }
    void TurnSound(int32_t combo) override { Add("turn", GridPos{}, combo); }
    void Booster(LevelBooster kind, const std::vector<GridPos>& cells, int32_t) override {
        Add("booster", cells.empty() ? GridPos{} : cells.front(), static_cast<int>(kind));
    }

    int Count(const std::string& what) const {
        return static_cast<int>(std::count(events.begin(), events.end(), what));
    }

    std::vector<std::string> events;

  private:
    void Add(const char* ev, GridPos at, int value) {
        events.push_back(std::string(ev) + " " + std::to_string(at.x) + "," + std::to_string(at.y) + " " +
                         std::to_string(value));
    }
};

// A board world whose board reports to a trace.
struct TracedBoard {
    explicit TracedBoard(uint64_t seed = 7) : w(seed) { w.world.engine.Provide<board_trace>(&trace); }
    trace_recorder trace;
    BoardWorld w;
};

const std::string kAppleGoal = "goal 0,0 " + std::to_string(static_cast<int>(GoalType::apple) * 1000 + 1);

// The world positions of every element object.
std::vector<Vec2> ElementPositions(const game_logic& g) {
    std::vector<Vec2> at;
    for (const FieldCell& c : g.Cells().cells) {
        if (c.element) {
            if (const SceneObject* o = g.ElementObject(*c.element)) {
                at.push_back(o->GetTransform().WorldPosition());
            }
        }
    }
    return at;
}

const std::vector<std::string> kBoard{"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4",
                                      "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"};

struct PauseCase {
    const char* name;
    LevelSave level;
    // Starts what moves; the pause comes right after it.
    std::function<void(BoardWorld&)> start;
    // What the board comes to once it has all gone on: the player's turn, unless said otherwise.
    std::function<bool(const BoardWorld&)> done = [](const BoardWorld& w) {
        return w.logic().State() == TurnState::wait_turn;
    };
};

LevelSave AppleLevel() {
    LevelSave level = MakeLevel({"3 2 1 2 1", "A 1 4 1 5"});
    level.goal_apples = 1;
    return level;
}

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class BoardPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(BoardPause, HoldsEverythingThatMovesUntilItEnds) {
    const PauseCase& c = GetParam();
    TracedBoard t;
    BoardWorld& w = t.w;
    w.Play(c.level);
    c.start(w);

    w.logic().SetPause(true);
    const std::vector<std::string> rows = w.Rows();
    const std::vector<Vec2> positions = ElementPositions(w.logic());
    const size_t events = t.trace.events.size();
    const TurnState state = w.logic().State();
    w.world.RunFrames(180);
    EXPECT_EQ(w.Rows(), rows) << c.name;
    EXPECT_EQ(ElementPositions(w.logic()), positions) << c.name << ": no element object moved";
    EXPECT_EQ(t.trace.events.size(), events) << c.name << ": nothing happened on the board";
    EXPECT_EQ(w.logic().State(), state) << c.name;

    w.logic().SetPause(false);
    EXPECT_TRUE(w.world.RunUntil([&] { return c.done(w); }, 900))
        << c.name << ": and it all goes on after the pause";
    EXPECT_GT(t.trace.events.size(), events) << c.name;
}

const std::vector<PauseCase> kPauses{
    {"swap", MakeLevel(kBoard),
     [](BoardWorld& w) {
         ASSERT_TRUE(w.Settle());
         w.Drag({3, 5}, {2, 5});
     }},
    {"falling elements", MakeLevel(kBoard),
     [](BoardWorld& w) {
         ASSERT_TRUE(w.Settle());
         w.Drag({3, 5}, {2, 5});
         ASSERT_TRUE(w.world.RunUntil([&] { return w.logic().State() == TurnState::filling; }, 60));
         w.world.RunFrames(2);
     }},
    {"a fruit on its way out", AppleLevel(),
     [](BoardWorld& w) {
         // The apple starts to leave in the first settling of the board.
         ASSERT_TRUE(w.world.RunUntil(
             [&] {
                 const FieldCell& apple = w.logic().Cell(0, 0);
                 return apple.element && apple.element->motion.moving;
             },
             60));
     }},
    {"colour bomb", MakeLevel(kBoard),
     [](BoardWorld& w) {
         ASSERT_TRUE(w.Settle());
         w.logic().GenerateBonusElements(Bonuse{0, 0, element_code::colour_bomb, bonus_code::colour_bomb},
                                         false, false);
         w.Drag({0, 0}, {1, 0});
         w.world.RunFrames(3);
     }},
    {"level-end spawns", MakeLevel(kBoard),
     [](BoardWorld& w) {
         ASSERT_TRUE(w.Settle());
         w.reports().steps_left = 3;
         w.logic().LevelEnd();
         w.world.RunFrames(14);
     },
     [](const BoardWorld& w) { return w.reports().win_windows == 1; }},
};

INSTANTIATE_TEST_SUITE_P(Board, BoardPause, ::testing::ValuesIn(kPauses),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 ch = ch == ' ' || ch == '-' ? '_' : ch;
                             }
                             return name;
                         });

TEST(BoardPause, AFruitDoesNotCountItsGoalBehindThePause) {
    TracedBoard t;
    t.w.Play(AppleLevel());
    ASSERT_TRUE(t.w.world.RunUntil([&] { return t.w.logic().Cell(0, 0).element->motion.moving; }, 60));
    t.w.logic().SetPause(true);
    t.w.world.RunFrames(120);
    EXPECT_EQ(t.trace.Count(kAppleGoal), 0);
    EXPECT_EQ(t.w.reports().Total(GoalType::apple), 0);
    t.w.logic().SetPause(false);
    ASSERT_TRUE(t.w.Settle());
    EXPECT_EQ(t.trace.Count(kAppleGoal), 1);
}

int CountOnBoard(const game_logic& g, int32_t type) {
    return static_cast<int>(
        std::count_if(g.Cells().cells.begin(), g.Cells().cells.end(),
                      [&](const FieldCell& c) { return c.element && c.element->type == type; }));
}

// A board with a preset apple in its middle, whose goal asks for it.
LevelSave PresetAppleLevel() {
    LevelSave level = MakeLevel({"1 1 2 1 5", "3 4 5 6 1", "5 6 A 2 3", "2 3 4 5 6", "4 5 6 1 2"});
    level.goal_apples = 1;
    return level;
}

// After a bonus took the apple's place, another apple drops in once the board is cleared (by two colour
// bombs swapped together), falls through the empty column, leaves and counts.
void ExpectTheAppleGoalIsReached(TracedBoard& t) {
    BoardWorld& w = t.w;
    EXPECT_EQ(w.logic().Model().FruitsOnBoard(), 0) << "the apple is off the board";
    ASSERT_TRUE(w.Settle());
    for (const int32_t x : {0, 1}) {
        w.logic().GenerateBonusElements(Bonuse{x, 0, element_code::colour_bomb, bonus_code::colour_bomb},
                                        false, false);
    }
    w.Drag({0, 0}, {1, 0});
    ASSERT_TRUE(w.world.RunUntil([&] { return t.trace.Count(kAppleGoal) == 1; }, 900))
        << "a new apple drops in and leaves";
    EXPECT_EQ(w.logic().Model().ApplesToCome(), 0);
}

TEST(BoardFruitCount, AStartBoosterOnAFruitLetsTheNextOneDropIn) {
    bool landed = false;
    for (uint64_t seed = 1; seed <= 100 && !landed; ++seed) {
        TracedBoard t(seed);
        t.w.Play(PresetAppleLevel());
        ASSERT_EQ(t.w.logic().Model().FruitsOnBoard(), 1);
        t.w.logic().PlaceLevelBoosters(LevelBoosters{false, false, true});
        if (CountOnBoard(t.w.logic(), element_code::apple) == 1) {
            continue; // the booster went elsewhere with this seed
        }
        landed = true;
        ExpectTheAppleGoalIsReached(t);
    }
    EXPECT_TRUE(landed) << "no seed put the booster on the apple";
}

TEST(BoardFruitCount, TheDebugColourBombOnAFruitLetsTheNextOneDropIn) {
    TracedBoard t;
    t.w.Play(PresetAppleLevel());
    // What the debug key does to the cell under the mouse.
    t.w.logic().GenerateBonusElements(Bonuse{2, 2, element_code::colour_bomb, bonus_code::colour_bomb}, false,
                                      true);
    ExpectTheAppleGoalIsReached(t);
}

} // namespace
} // namespace teatime
