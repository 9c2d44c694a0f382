// Frames skipped while sweets are in flight: a board whose idle frames are stepped over, without a
// window, goes through the same states to the bit as one that runs every frame and moves its sweets'
// objects in each of them, as a window does: the same cells, the same moves at the same step and timer,
// the same objects where their steps have brought them, and the same goals.

#include "board/board_world.h"
#include "board/element_visual.h"
#include "board/game_logic.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

std::string Bits(float f) {
    return std::to_string(std::bit_cast<uint32_t>(f));
}

// Everything a frame leaves behind on the board, to the bit; the objects are read as game code reads
// them (through the board), which brings a view that owes steps up to date.
std::string State(const BoardWorld& w) {
    const game_logic& g = w.logic();
    const Engine& e = w.world.engine;
    std::string s = "frame " + std::to_string(e.FrameCount()) + " time " +
                    std::to_string(std::bit_cast<uint64_t>(e.GameTime())) + " " + std::string(g.StateName()) + " goals " +
                    std::to_string(w.reports().goals.size()) + "\n";
    for (const FieldCell& c : g.Cells().cells) {
        if (!c.element) {
            continue;
        }
        const FieldElement& el = *c.element;
        const ElementMotion& m = el.motion;
        s += std::to_string(c.x) + "," + std::to_string(c.y) + " #" + std::to_string(el.id) + " t" +
             std::to_string(el.type) + " moving " + std::to_string(m.moving) + " step " + std::to_string(m.step) +
             " timer " + Bits(m.step_timer) + " dir " + std::to_string(m.direction.x) + "," +
             std::to_string(m.direction.y);
        if (const SceneObject* o = g.ElementObject(el)) {
            const Vec2 p = o->GetTransform().local_position;
            s += " at " + Bits(p.x) + "," + Bits(p.y);
        }
        s += "\n";
    }
    return s;
}

struct Twins {
    explicit Twins(const LevelSave& level) {
        // Sounds playing keep frames from being skipped; the board plays none here.
        for (BoardWorld* w : {&every, &skipping}) {
            w->world.engine.Destroy(w->world.engine.Find("audio"));
        }
        // The window's way: every frame is run and every step moves its object at once.
        every.world.backend.SetWantsFrames(true);
        skipping.world.backend.SetWantsFrames(false);
        every.Play(level);
        skipping.Play(level);
    }
    // Runs the skipping board up to `frame`, stepping over what it may, and compares it with the other
    // after every frame it runs and every skip it makes.
    void RunTo(uint64_t frame) {
        Engine& e = skipping.world.engine;
        while (e.FrameCount() < frame) {
            e.Step();
            ++run;
            Compare();
            const bool in_flight = InFlight(skipping.logic());
            const uint64_t skipped = e.SkipIdleFrames(frame - e.FrameCount());
            if (skipped > 0) {
                skipped_in_flight += in_flight ? skipped : 0;
                Compare();
            }
        }
    }
    void Compare() {
        every.world.engine.RunFrames(
            static_cast<int>(skipping.world.engine.FrameCount() - every.world.engine.FrameCount()));
        ASSERT_EQ(State(skipping), State(every));
    }
    static bool InFlight(const game_logic& g) {
        for (const FieldCell& c : g.Cells().cells) {
            if (c.element && c.element->motion.moving) {
                return true;
            }
        }
        return false;
    }
    // The same swap on both boards, one frame for each of its press, drag and release.
    void Drag(GridPos from, GridPos to) {
        every.Drag(from, to);
        skipping.Drag(from, to);
        Compare();
    }

    BoardWorld every{11};
    BoardWorld skipping{11};
    uint64_t run = 0;
    uint64_t skipped_in_flight = 0;
};

TEST(BoardFrameSkip, SweetsInFlightSkipToTheSameStatesAsStepping) {
    struct Case {
        const char* what;
        LevelSave level;
        std::vector<std::pair<GridPos, GridPos>> swaps;
    };
    LevelSave fruit = MakeLevel({"1 2 . 4 5 .", "3 A 5 x. 1 2", "5 6 1 2 3 4", "2 3 4 i5 6 1",
                                 "4 5 w. 1 2 3", "6 1 2 3 4 5"});
    fruit.goal_apples = 2;
    const std::vector<Case> cases = {
        // A hole and a wood box that the sweets fall round, diagonally; an apple that falls and leaves
        // (its last move turns straight down), ice under a line.
        {"holes, boxes and an apple", fruit, {{{0, 0}, {1, 0}}, {{3, 1}, {3, 2}}}},
        // Lines of a swap clear and the board refills in waves.
        {"a cascade after a swap",
         MakeLevel({"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4", "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"}),
         {{{3, 5}, {2, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twins t(c.level);
        uint64_t frame = 0;
        t.RunTo(frame += 240);
        for (const auto& [from, to] : c.swaps) {
            ASSERT_EQ(std::string(t.every.logic().StateName()), "wait_turn");
            t.Drag(from, to);
            t.RunTo(frame = t.skipping.world.engine.FrameCount() + 240);
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(std::string(t.every.logic().StateName()), "wait_turn");
        EXPECT_GT(t.skipped_in_flight, 0u) << "frames with sweets in flight are skipped";
        EXPECT_LT(t.run, t.skipping.world.engine.FrameCount());
    }
}

// A pause in the middle of a fall: the skipped frames of the pause take no step, and the fall goes on
// from where it stood.
TEST(BoardFrameSkip, APauseWhileSweetsFallSkipsWithoutSteps) {
    Twins t(MakeLevel({"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4", "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"}));
    t.RunTo(240);
    ASSERT_EQ(std::string(t.every.logic().StateName()), "wait_turn");
    t.Drag({3, 5}, {2, 5});
    uint64_t frame = t.skipping.world.engine.FrameCount();
    ASSERT_TRUE(t.skipping.world.RunUntil([&] { return Twins::InFlight(t.skipping.logic()); }, 60));
    t.Compare();
    for (BoardWorld* w : {&t.every, &t.skipping}) {
        w->logic().SetPause(true);
    }
    frame = t.skipping.world.engine.FrameCount();
    const uint64_t run_before = t.run;
    t.RunTo(frame + 90);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(t.run - run_before, 10u) << "a paused board lets its frames pass";
    EXPECT_TRUE(Twins::InFlight(t.skipping.logic()));
    for (BoardWorld* w : {&t.every, &t.skipping}) {
        w->logic().SetPause(false);
    }
    t.RunTo(frame + 400);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(std::string(t.every.logic().StateName()), "wait_turn");
}

// A view owes the steps taken while nothing looked at it, and takes them when it is read; a landing puts
// it on its cell and clears what it owed.
TEST(BoardFrameSkip, AViewWithoutAWindowTakesItsStepsWhenReadOrLanded) {
    BoardWorld w(3);
    w.world.backend.SetWantsFrames(false);
    w.Play(MakeLevel({"1 1 2 1", "3 4 5 6", "5 6 1 2", "2 3 4 5"}));
    game_logic& g = w.logic();
    ASSERT_TRUE(w.Settle());
    // The top row's line clears and three new sweets drop into it from one cell above.
    w.Drag({3, 3}, {2, 3});
    const auto dropping = [&]() -> const FieldElement* {
        const FieldElement* el = g.Cell(0, 3).element.get();
        return el != nullptr && el->motion.moving && el->motion.step > 1 ? el : nullptr;
    };
    ASSERT_TRUE(w.world.RunUntil([&] { return dropping() != nullptr; }, 60));
    const FieldElement& el = *dropping();
    ASSERT_LT(el.motion.step, el.motion.steps);
    // Nothing has looked at the sweets since they began to fall: each owes the steps it has taken.
    int owing = 0;
    for (const element_visual* v : w.world.engine.FindObjectsOfType<element_visual>()) {
        if (v->StepsOwed() > 0) {
            ++owing;
            EXPECT_EQ(v->StepsOwed(), el.motion.step);
        }
    }
    EXPECT_EQ(owing, 3);
    // Read through the board, it stands where its steps have brought it.
    const element_visual* view = g.ElementView(el);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->StepsOwed(), 0);
    const float above = g.CellPosition(0, 3).y + g.CellSize();
    const float moved = above - view->Object().GetTransform().WorldPosition().y;
    EXPECT_NEAR(moved, g.CellSize() * static_cast<float>(el.motion.step) / static_cast<float>(el.motion.steps),
                1e-4f);
    // The others land on their cells without having been read.
    ASSERT_TRUE(w.Settle());
    for (const int32_t x : {1, 2}) {
        const element_visual* v = g.ElementView(*g.Cell(x, 3).element);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Object().GetTransform().WorldPosition(), g.CellPosition(x, 3));
    }
}

} // namespace
} // namespace teatime
