// The hint after idling, and the reshuffle that regrows the plain elements when no move is left:
// played for real frames.

#include "board/board_world.h"
#include "board/element_visual.h"
#include "board/possible_moves.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

const std::vector<std::string> kBoard{"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4",
                                      "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"};

std::set<std::pair<int, int>> Hinted(const game_logic& g) {
    std::set<std::pair<int, int>> hinted;
    for (const FieldCell& c : g.Cells().cells) {
        if (!c.element) {
            continue;
        }
        const SceneObject* o = g.ElementObject(*c.element);
        const Animator* animator = o != nullptr ? o->GetComponent<Animator>() : nullptr;
        if (animator != nullptr && animator->CurrentState() == "hint") {
            hinted.insert({c.x, c.y});
        }
    }
    return hinted;
}

// How many times the board's engine logged exactly `line`.
int Count(const BoardWorld& w, std::string_view line) {
    const std::vector<std::string> lines = w.world.log.lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(Hint, ShowsOneFoundMoveAfterIdlingAndAgainEveryPeriod) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.SetHintTime(1.0f);

    w.world.RunSeconds(0.9);
    EXPECT_TRUE(Hinted(g).empty());
    w.world.RunSeconds(0.15);
    const std::set<std::pair<int, int>> hinted = Hinted(g);
    ASSERT_EQ(hinted.size(), 3u);
    std::vector<PossibleMove> moves;
    FindPossibleMoves(g.Cells(), moves);
    const bool is_a_found_move = std::any_of(moves.begin(), moves.end(), [&](const PossibleMove& m) {
        std::set<std::pair<int, int>> cells{{m.moved_els.x, m.moved_els.y}};
        for (const GridPos p : m.static_els) {
            cells.insert({p.x, p.y});
        }
        return cells == hinted;
    });
    EXPECT_TRUE(is_a_found_move);
    EXPECT_LT(g.SecondsSinceHint(), 0.2f) << "the timer starts again after each hint";
}

TEST(Hint, TheIdleTimeStartsAgainAfterEveryTurn) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.SetHintTime(1.0f);

    w.world.RunSeconds(0.8);
    w.Drag({2, 2}, {3, 2}); // no line: the pair swaps back
    ASSERT_NE(g.State(), TurnState::wait_turn);
    ASSERT_TRUE(w.Settle());
    EXPECT_LT(g.SecondsSinceHint(), 0.1f);
    w.world.RunSeconds(0.8);
    EXPECT_TRUE(Hinted(g).empty()) << "0.8 seconds before the swap do not count";
    w.world.RunSeconds(0.3);
    EXPECT_EQ(Hinted(g).size(), 3u);
}

// The sweets wearing the hint's halo.
std::set<std::pair<int, int>> Haloed(const game_logic& g) {
    std::set<std::pair<int, int>> haloed;
    for (const FieldCell& c : g.Cells().cells) {
        const SceneObject* o = c.element ? g.ElementObject(*c.element) : nullptr;
        if (o != nullptr && o->FindChild("glow") != nullptr) {
            haloed.insert({c.x, c.y});
        }
    }
    return haloed;
}

TEST(Hint, TheMovesSweetsWiggleInAHaloUntilThePlayerActs) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.SetHintTime(2.0f);

    w.world.RunSeconds(2.05);
    const std::set<std::pair<int, int>> hinted = Hinted(g);
    ASSERT_EQ(hinted.size(), 3u);
    EXPECT_EQ(Haloed(g), hinted);
    // Not a pulse that is over before the player looks: it goes on while the player thinks.
    w.world.RunSeconds(1.5);
    EXPECT_EQ(Hinted(g), hinted);
    EXPECT_EQ(Haloed(g), hinted);

    // A press anywhere on the board ends it, before any swap.
    w.world.backend.MouseDown(w.ScreenOf({5, 5}));
    w.world.RunFrames(1);
    EXPECT_TRUE(Hinted(g).empty());
    EXPECT_TRUE(Haloed(g).empty());
    w.world.backend.MouseUp(w.ScreenOf({5, 5}));
    w.world.RunFrames(1);

    // The next hint wears its own halos, and only those.
    g.SetHintTime(1.0f);
    w.world.RunSeconds(1.1);
    EXPECT_EQ(Hinted(g).size(), 3u);
    EXPECT_EQ(Haloed(g), Hinted(g));
}

TEST(Reshuffle, ABoardWithoutAMoveIsRegrownAroundItsBonusesBoxesAndFruit) {
    BoardWorld w(3);
    // Three colours, no line and no move; a cherry and a cake box in the second row from the top.
    w.Play(MakeLevel({"3 1 1 3", "C 3 K 3", "1 1 2 2", "2 3 2 1"}, 3));
    game_logic& g = w.logic();
    ASSERT_TRUE(w.world.RunUntil([&] { return g.State() == TurnState::renew; }, 60));
    const auto box = g.Cell(2, 2).element;
    const auto fruit = g.Cell(0, 2).element;
    const auto plain = g.Cell(1, 1).element;

    // Looked at as the reshuffle hands over, before any line it made is cleared and the board falls.
    ASSERT_TRUE(w.world.RunUntil([&] { return g.State() != TurnState::renew; }, 200));
    EXPECT_EQ(Count(w, "RenewField"), 1);
    EXPECT_EQ(g.Cell(2, 2).element, box);
    EXPECT_EQ(g.Cell(0, 2).element, fruit);
    EXPECT_NE(g.Cell(1, 1).element, plain);
    // The removal counts for nothing; goals come only with the score of lines the new colours made.
    EXPECT_TRUE(w.reports().Total(GoalType::score) > 0 || w.reports().NonScoreGoals().empty());
    ASSERT_TRUE(w.Settle());
    // Every cell is filled again and every element has exactly one object.
    EXPECT_EQ(w.world.engine.FindObjectsOfType<element_visual>().size(), 16u);
}

TEST(Reshuffle, RemovesAndRegrowsOneCellPerFrame) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.MixField();
    EXPECT_EQ(g.State(), TurnState::renew);
    // 36 removals and 36 regrowths, one a frame.
    int frames = 0;
    while (g.State() == TurnState::renew && frames < 200) {
        w.world.RunFrames(1);
        ++frames;
    }
    EXPECT_GE(frames, 72);
    EXPECT_LE(frames, 74);
}

TEST(Reshuffle, LinesThatItMakesAreClearedBeforeThePlayerMoves) {
    // Two colours on a 4 by 4 board: the regrown colours nearly always make lines (seeded: they do).
    BoardWorld w(5);
    w.Play(MakeLevel({"1 2 1 2", "1 2 1 2", "2 1 2 1", "2 1 1 2"}, 2));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.MixField();
    ASSERT_TRUE(w.world.RunUntil([&] { return g.State() != TurnState::renew; }, 200));
    ASSERT_EQ(g.State(), TurnState::wait) << "the regrown board has lines";
    EXPECT_GE(w.reports().Total(GoalType::score), 60);
    const int32_t colour_goals = w.reports().Total(GoalType::pink) + w.reports().Total(GoalType::violet);
    EXPECT_GE(colour_goals, 3) << "the cleared colours count for their goals";
    EXPECT_TRUE(w.Settle());
}

TEST(Reshuffle, TwoOrFewerCellsToRegrowLoseTheLevel) {
    BoardWorld w;
    w.Play(MakeLevel({"w1 w2 w3", "1 2 w4"}));
    game_logic& g = w.logic();
    w.world.RunSeconds(2.0);
    EXPECT_EQ(Count(w, "RenewField"), 1);
    EXPECT_EQ(Count(w, "RenewField: too few cells to regrow, the level is lost"), 1);
    EXPECT_NE(g.State(), TurnState::wait_turn);
    EXPECT_EQ(g.Cell(2, 0).element->type, 4) << "locked elements stay";
}

TEST(Reshuffle, ABoardThatCanNeverHaveAMoveLosesAfterABoundedNumberOfTries) {
    BoardWorld w;
    // Two rows and a column of boxes: no line can ever form, whatever the colours.
    w.Play(MakeLevel({"1 2 B", "3 4 B"}));
    game_logic& g = w.logic();
    w.world.RunSeconds(5.0);
    EXPECT_EQ(Count(w, "RenewField"), 10);
    EXPECT_EQ(Count(w, "RenewField: no move after 10 reshuffles, the level is lost"), 1);
    EXPECT_NE(g.State(), TurnState::wait_turn);
    EXPECT_EQ(g.Cell(2, 0).element->type, element_code::carton_box);
    EXPECT_EQ(w.world.engine.FindObjectsOfType<element_visual>().size(), 6u);
}

TEST(Reshuffle, TheMixDoesNothingUnlessThePlayerIsToMove) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    game_logic& g = w.logic();
    g.MixField(); // the board is still setting up
    ASSERT_TRUE(w.Settle());
    w.Drag({3, 5}, {2, 5});
    ASSERT_TRUE(w.world.RunUntil([&] { return g.State() == TurnState::filling; }, 60));
    g.MixField(); // elements falling
    EXPECT_EQ(g.State(), TurnState::filling);
    EXPECT_EQ(Count(w, "RenewField"), 0);
    ASSERT_TRUE(w.Settle());
    const int before = Count(w, "RenewField");
    g.MixField();
    g.MixField(); // a reshuffle running
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(Count(w, "RenewField"), before + 1);
}

} // namespace
} // namespace teatime
