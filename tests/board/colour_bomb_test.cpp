// The colour bomb's two tasks played for real frames: the lightning that clears one colour, the
// conversion of one colour into bonuses, several bombs at once, and elements in motion under an effect.

#include "board/board_world.h"
#include "board/element_visual.h"
#include "board/lighting.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace teatime {
namespace {

using test::BoardWorld;
using test::MakeLevel;

// No line; the one move is the top row's right-hand 1 moving left. Each colour stands once in each row.
const std::vector<std::string> kBoard{"1 1 2 1 5 6", "3 4 5 6 1 2", "5 6 1 2 3 4",
                                      "2 3 4 5 6 1", "4 5 6 1 2 3", "6 1 2 3 4 5"};

int CountType(const game_logic& g, int32_t type) {
    int n = 0;
    for (const FieldCell& c : g.Cells().cells) {
        n += c.element && c.element->type == type ? 1 : 0;
    }
    return n;
}

std::vector<lighting*> Bolts(BoardWorld& w) {
    return w.world.engine.FindObjectsOfType<lighting>();
}

float DistanceFromSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t =
        std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return Distance(p, a + ab * t);
}

TEST(ColourBomb, SwappedWithAColourSendsABoltToEachElementThenClearsThemAll) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{2, 2, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    ASSERT_EQ(CountType(g, 5), 6);

    w.Drag({2, 2}, {3, 2}); // onto a 5
    EXPECT_EQ(w.reports().Total(GoalType::score), 1000);

    // One bolt every 0.05 seconds, from the bomb to each 5 in turn; the board holds still meanwhile.
    std::vector<size_t> bolts_seen;
    const double fired_at = w.world.engine.GameTime();
    while (CountType(g, 5) == 6 && bolts_seen.size() < 60) {
        EXPECT_EQ(g.State(), TurnState::bonus);
        bolts_seen.push_back(Bolts(w).size());
        w.world.RunFrames(1);
    }
    ASSERT_EQ(CountType(g, 5), 0) << "every 5 goes in the same frame";
    ASSERT_GE(bolts_seen.size(), 3u);
    EXPECT_LE(bolts_seen.front(), 2u);
    EXPECT_EQ(bolts_seen.back(), 6u);
    // Six bolts 0.05 seconds apart and 0.1 seconds more: about 0.4 seconds, give or take a frame.
    const double frame = 1.0 / w.world.engine.TargetFrameRate();
    EXPECT_NEAR(w.world.engine.GameTime() - fired_at, 0.4, 2.5 * frame);
    EXPECT_EQ(g.Cell(2, 2).element, nullptr) << "the bomb goes with its colour";
    EXPECT_EQ(w.reports().Total(GoalType::cyan), 6);
    w.world.RunFrames(1);
    EXPECT_TRUE(Bolts(w).empty());
    EXPECT_EQ(g.State(), TurnState::wait);

    EXPECT_TRUE(w.Settle());
}

TEST(ColourBomb, ABoltRunsFromTheBombToItsTargetAndFlickers) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{0, 0, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    w.Drag({0, 0}, {1, 0}); // onto a 1; the first 1 column by column is (1, 0) itself, the next (0, 4)...
    w.world.RunFrames(8);
    const std::vector<lighting*> bolts = Bolts(w);
    ASSERT_FALSE(bolts.empty());
    const lighting& bolt = *bolts.front();
    const Vec2 from = g.CellPosition(0, 0);
    EXPECT_EQ(bolt.start_pos, from);
    const LineRenderer* line = bolt.line.get();
    ASSERT_NE(line, nullptr);
    const std::vector<Vec2> before = line->points;
    ASSERT_EQ(before.size(), static_cast<size_t>(std::lrint(bolt.dist)) + 1);
    EXPECT_EQ(before.front(), from);
    EXPECT_EQ(before.back(), bolt.end_pos);
    for (const Vec2 p : before) {
        EXPECT_LE(DistanceFromSegment(p, from, bolt.end_pos), lighting::kJitter + 1e-4f);
    }
    ASSERT_NE(bolt.end.get(), nullptr);
    EXPECT_EQ(bolt.end->GetTransform().WorldPosition(), bolt.end_pos);
    w.world.RunFrames(1);
    EXPECT_NE(line->points, before) << "the bolt is drawn anew each frame";

    // Where nobody looks at the frames (the simulator) the flicker is not worked out: the bolt keeps its
    // drawing and its end stays on the target.
    w.world.backend.SetWantsFrames(false);
    const std::vector<Vec2> unseen = line->points;
    w.world.RunFrames(2);
    EXPECT_EQ(line->points, unseen);
    EXPECT_EQ(bolt.end->GetTransform().WorldPosition(), bolt.end_pos);
}

// The bomb's own column holds no 2, so only the converted bonuses' columns go.
const std::vector<std::string> kConversionBoard{"1 3 1 1", "3 2 4 2", "4 3 2 3", "3 2 3 4"};

int CountBonus(const game_logic& g, int32_t bonus) {
    int n = 0;
    for (const FieldCell& c : g.Cells().cells) {
        n += c.element && c.element->bonus_type == bonus ? 1 : 0;
    }
    return n;
}

TEST(ColourBomb, WithALineBonusTurnsItsColourIntoLineBonusesThenFiresThem) {
    BoardWorld w;
    w.Play(MakeLevel(kConversionBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{0, 0, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    g.GenerateBonusElements(Bonuse{1, 0, 2, bonus_code::line_column}, false, false);
    ASSERT_EQ(CountType(g, 2), 4);

    w.Drag({0, 0}, {1, 0});
    EXPECT_EQ(w.reports().Total(GoalType::score), 500);
    EXPECT_EQ(g.State(), TurnState::bonus);

    // One conversion every 0.1 seconds.
    w.world.RunSeconds(0.12);
    EXPECT_EQ(CountBonus(g, bonus_code::line_column), 2);
    w.world.RunSeconds(0.25);
    EXPECT_EQ(CountBonus(g, bonus_code::line_column), 4);
    // The partner wears one set of stripes, not two.
    const SceneObject* partner = g.ElementObject(*g.Cell(1, 0).element);
    ASSERT_NE(partner, nullptr);
    const SceneObject* ico = partner->FindChild("ico");
    ASSERT_NE(ico, nullptr);
    int stripes = 0;
    for (size_t i = 0; i < ico->ChildCount(); ++i) {
        stripes += ico->Child(i)->Name() == "lines" && !ico->Child(i)->IsDestroyed() ? 1 : 0;
    }
    EXPECT_EQ(stripes, 1);
    // Shown for 1.1 seconds before the first one fires.
    w.world.RunSeconds(0.95);
    EXPECT_EQ(CountType(g, 2), 4);
    EXPECT_EQ(w.reports().Total(GoalType::score), 500);
    w.world.RunSeconds(0.45);
    EXPECT_EQ(CountType(g, 2), 0);
    EXPECT_EQ(w.reports().Total(GoalType::score), 500 + 4 * 200);
    for (int y = 0; y < 4; ++y) {
        for (int x = 1; x < 4; ++x) {
            EXPECT_EQ(g.Cell(x, y).element, nullptr) << x << "," << y;
        }
    }
    // The colour bomb goes with its pair after the last firing, even where no line passed over it: it is
    // not left on the board as a dead piece.
    ASSERT_NE(g.Cell(0, 0).element, nullptr);
    EXPECT_EQ(g.Cell(0, 0).element->type, element_code::colour_bomb);
    w.world.RunSeconds(0.12);
    EXPECT_EQ(g.Cell(0, 0).element, nullptr) << "the colour bomb is used up";

    EXPECT_TRUE(w.Settle());
    EXPECT_EQ(CountType(g, element_code::colour_bomb), 0);
}

TEST(ColourBomb, TwoSwappedTogetherSendABoltToEveryCellAndClearTheBoard) {
    BoardWorld w;
    w.Play(MakeLevel(kConversionBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{1, 1, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    g.GenerateBonusElements(Bonuse{2, 1, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);

    w.Drag({1, 1}, {2, 1});
    EXPECT_EQ(w.reports().Total(GoalType::score), 1000);
    size_t most_bolts = 0;
    const auto empty_cells = [&] {
        return std::count_if(g.Cells().cells.begin(), g.Cells().cells.end(),
                             [](const FieldCell& c) { return !c.element; });
    };
    while (empty_cells() == 0 && most_bolts < 100) {
        most_bolts = std::max(most_bolts, Bolts(w).size());
        w.world.RunFrames(1);
        ASSERT_EQ(g.State(), empty_cells() == 0 ? TurnState::bonus : TurnState::wait);
    }
    EXPECT_EQ(most_bolts, 16u) << "one bolt for each cell of the 4 by 4 board";
    EXPECT_EQ(empty_cells(), 16) << "the whole board goes at once, both bombs with it";
    EXPECT_TRUE(w.Settle());
}

// Three colour bombs in a line each go off with a colour of their own; their tasks overlap, and the turn
// comes back only once every one has finished.
TEST(ColourBomb, ThreeInALineRunTogetherAndTheTurnWaitsForAll) {
    BoardWorld w(11);
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    std::vector<std::shared_ptr<FieldElement>> bombs;
    for (int x = 0; x < 3; ++x) {
        g.GenerateBonusElements(Bonuse{x, 0, element_code::colour_bomb, bonus_code::colour_bomb}, false,
                                false);
        bombs.push_back(g.Cell(x, 0).element);
    }
    w.Drag({3, 5}, {2, 5}); // the top row's line; the bombs' line is found with it
    ASSERT_TRUE(w.world.RunUntil([&] { return w.reports().Total(GoalType::score) > 0; }, 30));

    EXPECT_EQ(w.reports().Total(GoalType::score), 120 + 3 * 1000);
    bool overlapped = false;
    int frames = 0;
    while (g.State() != TurnState::wait_turn && frames < 1200) {
        const size_t bolts = Bolts(w).size();
        overlapped = overlapped || bolts > 6;
        w.world.RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(g.State(), TurnState::wait_turn);
    EXPECT_TRUE(overlapped) << "the bombs' lightning overlaps";
    EXPECT_TRUE(Bolts(w).empty());
    for (const auto& bomb : bombs) {
        EXPECT_TRUE(bomb->is_destroy);
    }
    for (const FieldCell& c : g.Cells().cells) {
        for (const auto& bomb : bombs) {
            EXPECT_NE(c.element, bomb) << "each bomb went with its line";
        }
        ASSERT_NE(c.element, nullptr) << c.x << "," << c.y;
        EXPECT_FALSE(c.element->motion.moving);
    }
}

TEST(ColourBomb, ANewLevelReadUnderTheLightningEndsItCleanly) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{2, 2, element_code::colour_bomb, bonus_code::colour_bomb}, false, false);
    g.GenerateBonusElements(Bonuse{0, 0, 3, bonus_code::line_row}, false, false);
    w.Drag({2, 2}, {3, 2}); // lightning towards the 5s
    w.Drag({2, 2}, {1, 2}); // ignored: the board is busy
    w.world.RunFrames(4);
    ASSERT_FALSE(Bolts(w).empty());

    w.Play(MakeLevel(kConversionBoard)); // a smaller board: the old cells are gone
    w.world.RunFrames(2);
    EXPECT_TRUE(Bolts(w).empty());
    ASSERT_TRUE(w.Settle());
    w.world.RunSeconds(1.0);
    EXPECT_EQ(g.State(), TurnState::wait_turn);
    EXPECT_EQ(test::ElementRows(g.Cells()), (std::vector<std::string>{"1311", "3242", "4323", "3234"}));
}

TEST(BonusEffects, AnElementInMotionIsNotTouched) {
    BoardWorld w;
    w.Play(MakeLevel(kBoard));
    ASSERT_TRUE(w.Settle());
    game_logic& g = w.logic();
    g.GenerateBonusElements(Bonuse{5, 5, 6, bonus_code::line_row}, false, false);
    w.Drag({3, 5}, {2, 5}); // clears the top row's three 1s; new ones drop in there
    ASSERT_TRUE(
        w.world.RunUntil([&] { return g.Cell(0, 5).element && g.Cell(0, 5).element->motion.moving; }, 120));
    std::vector<std::shared_ptr<FieldElement>> falling;
    for (int x = 0; x < 3; ++x) {
        falling.push_back(g.Cell(x, 5).element);
    }

    g.DestroyElement(g.Cell(5, 5));

    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(g.Cell(x, 5).element, falling[static_cast<size_t>(x)]) << x;
        EXPECT_FALSE(falling[static_cast<size_t>(x)]->is_destroy);
    }
    for (int x = 3; x < 6; ++x) {
        EXPECT_EQ(g.Cell(x, 5).element, nullptr) << x;
    }
    EXPECT_TRUE(w.Settle());
}

} // namespace
} // namespace teatime
