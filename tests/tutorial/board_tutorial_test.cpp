// The tutorial of the first level, played on the game's own scene through the level screen as a player
// plays it: the fog and the hand of each forced move, the cells that take input, and the end.

#include <gtest/gtest.h>

#include "board/board_trace.h"
#include "board/level_json.h"
#include "board/tutorial_check.h"
#include "level_screen/level_screen_fixture.h"
#include "platform/files/atomic_file.h"
#include "platform/render/rect_transform.h"
#include "platform/scene/scene_object.h"
#include "tutorial/board_tutorial.h"
#include "tutorial/tutorial_hand.h"

#include <algorithm>
#include <string>
#include <vector>

namespace teatime::testing {
namespace {

// What the board shows of the tutorial: its swaps and the tutorial's own events.
class tutorial_trace : public board_trace {
  public:
    struct Event {
        std::string ev;
        int32_t step = 0;
        GridPos first;
        GridPos second;
    };
    std::vector<Event> events;

    void Swap(GridPos from, GridPos to) override { events.push_back({"swap", 0, from, to}); }
    void Group(const LineGroup&) override {}
    void Destroyed(GridPos, int32_t, int32_t) override {}
    void CellChanged(GridPos, CellType) override {}
    void BonusPlaced(GridPos, int32_t, int32_t) override {}
    void Fired(GridPos, int32_t) override {}
    void Goal(GoalType, int32_t) override {}
    void Sound(AudioType) override {}
    void TurnSound(int32_t) override {}
    void Booster(LevelBooster, const std::vector<GridPos>&, int32_t) override {}
    void TutorialShown(int32_t step, GridPos first, GridPos second) override {
        events.push_back({"shown", step, first, second});
    }
    void TutorialEnded(int32_t step) override { events.push_back({"end", step, {}, {}}); }

    size_t Count(const std::string& ev) const {
        return static_cast<size_t>(
            std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.ev == ev; }));
    }
};

AllLevels ShippedCollection() {
    const auto bytes = files::ReadAll(std::string(TEATIME_ASSETS_DIR) + "/levels/collection.json");
    AllLevels levels;
    std::string error;
    if (!bytes ||
        !LevelsFromJson(nlohmann::ordered_json::parse(reinterpret_cast<const char*>(bytes->data()),
                                                      reinterpret_cast<const char*>(bytes->data()) + bytes->size()),
                        levels, error)) {
        ADD_FAILURE() << "the shipped collection cannot be read: " << error;
    }
    return levels;
}

class FirstLevelTutorial : public LevelScreenTest {
  protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        world.engine.Provide<board_trace>(&trace);
        const AllLevels shipped = ShippedCollection();
        ASSERT_FALSE(shipped.levels.empty());
        level = shipped.levels[0];
        const TutorialData* tutorial = TutorialOf(shipped.tutorials, 0);
        ASSERT_NE(tutorial, nullptr);
        moves = tutorial->moves;
        ASSERT_EQ(moves.size(), 2u);
    }

    void Start() {
        StartLevel(level, 0, 1, moves);
        tutorial = world.engine.FindObjectOfType<board_tutorial>();
        ASSERT_NE(tutorial, nullptr);
        ASSERT_TRUE(tutorial->IsTutorial());
        hand = tutorial->tut_hand.get();
        ASSERT_NE(hand, nullptr);
    }

    Vec2 ScreenOf(GridPos cell) const { return world.WorldToScreen(Board().CellPosition(cell.x, cell.y)); }
    void Drag(GridPos from, GridPos to) {
        world.backend.MouseDown(ScreenOf(from));
        world.RunFrames(1);
        world.backend.MouseMove(ScreenOf(to));
        world.RunFrames(1);
        world.backend.MouseUp(ScreenOf(to));
        world.RunFrames(1);
    }
    void Tap(GridPos cell) {
        world.backend.MouseDown(ScreenOf(cell));
        world.RunFrames(1);
        world.backend.MouseUp(ScreenOf(cell));
        world.RunFrames(1);
    }
    // The fingertip of the hand on the screen.
    Vec2 Fingertip() const {
        return hand->Object().FindChild("hand", true)->GetRectTransform()->LocalToScreen({0.0f, 0.0f});
    }
    std::vector<int32_t> Elements() const {
        std::vector<int32_t> types;
        for (const FieldCell& cell : Board().Cells().cells) {
            types.push_back(cell.element ? cell.element->type : 0);
        }
        return types;
    }
    bool Settled() const { return Board().State() == TurnState::wait_turn; }
    // Plays the forced move shown and runs until the next is shown on a settled board, or the end.
    void MakeForcedMove() {
        const TutorialMoves move = *tutorial->Steps().CurrentMove();
        Drag(move.firs_element, move.second_element);
        ASSERT_TRUE(world.RunUntil([&] { return !tutorial->IsTutorial() || Settled(); }, 600));
    }

    tutorial_trace trace;
    LevelSave level;
    std::vector<TutorialMoves> moves;
    board_tutorial* tutorial = nullptr;
    tutorial_hand* hand = nullptr;
};

TEST_F(FirstLevelTutorial, FogCoversEveryCellButTheMoveAndTheHandSlidesFromItsFirstCellToItsSecond) {
    Start();
    const TutorialMoves& move = moves[0];
    const std::vector<GridPos> fogged = tutorial_steps::FogCells(move, Board().Level().field);
    ASSERT_EQ(fogged.size(),
              static_cast<size_t>(Board().Width() * Board().Height()) - 2 - move.addetive_elements.size());
    ASSERT_EQ(tutorial->FogObjects().size(), fogged.size());
    for (size_t i = 0; i < fogged.size(); ++i) {
        const SceneObject* fog = tutorial->FogObjects()[i].get();
        ASSERT_NE(fog, nullptr);
        const Vec2 at = fog->GetTransform().WorldPosition();
        const Vec2 cell = Board().CellPosition(fogged[i].x, fogged[i].y);
        EXPECT_NEAR(at.x, cell.x, 1e-3f) << i;
        EXPECT_NEAR(at.y, cell.y, 1e-3f) << i;
    }
    EXPECT_EQ(trace.Count("shown"), 1u);
    EXPECT_EQ(trace.events.back().first, move.firs_element);
    EXPECT_EQ(trace.events.back().second, move.second_element);

    ASSERT_TRUE(hand->Object().ActiveInHierarchy());
    const Vec2 from = ScreenOf(move.firs_element);
    const Vec2 to = ScreenOf(move.second_element);
    const float slide = Distance(from, to);
    ASSERT_GT(slide, 10.0f);
    EXPECT_LT(Distance(Fingertip(), from), 2.0f);
    // Half a slide later the fingertip is half way along, on the line between the two cells.
    world.RunSeconds(0.5);
    EXPECT_NEAR(Distance(Fingertip(), from), slide * 0.5f, slide / 25.0f + 2.0f);
    EXPECT_NEAR(Distance(Fingertip(), from) + Distance(Fingertip(), to), slide, 2.0f);
    // It never passes the second cell, and it starts again from the first.
    float farthest = 0.0f;
    float nearest = slide;
    for (int frame = 0; frame < 45; ++frame) {
        world.RunFrames(1);
        farthest = std::max(farthest, Distance(Fingertip(), from));
        nearest = std::min(nearest, Distance(Fingertip(), from));
        // The hand passes over the move's cells without catching the pointer: a press there is the board's.
        EXPECT_EQ(world.engine.UiHitTest(from), nullptr) << frame;
        EXPECT_EQ(world.engine.UiHitTest(to), nullptr) << frame;
    }
    EXPECT_LE(farthest, slide + 2.0f);
    EXPECT_GE(farthest, slide * 0.9f);
    EXPECT_LT(nearest, 2.0f);
}

TEST_F(FirstLevelTutorial, StartBoostersWaitForALevelWithoutATutorial) {
    prefs.Set("GameLevelCup", 1);
    Start();
    for (const FieldCell& cell : Board().Cells().cells) {
        EXPECT_FALSE(cell.element && cell.element->bonus_type != 0) << cell.x << "," << cell.y;
    }
    EXPECT_TRUE(prefs.Has("GameLevelCup"));
}

TEST_F(FirstLevelTutorial, OnlyTheCellsOfTheMoveTakeInputAndTheBoostersAreRefused) {
    Start();
    const TutorialMoves& move = moves[0];
    const GridPos fogged = tutorial_steps::FogCells(move, Board().Level().field).front();
    // A neighbour of each of the move's cells that is not the other one.
    const auto other_neighbour = [&](GridPos p, GridPos partner) {
        for (GridPos d : {GridPos{1, 0}, GridPos{-1, 0}, GridPos{0, 1}, GridPos{0, -1}}) {
            const GridPos n{p.x + d.x, p.y + d.y};
            if (n != partner && Board().Cells().contains(n.x, n.y)) {
                return n;
            }
        }
        return p;
    };
    const std::vector<int32_t> before = Elements();
    const struct {
        const char* what;
        GridPos from;
        GridPos to;
    } wrong[] = {
        {"a fogged cell onto its neighbour", fogged, other_neighbour(fogged, fogged)},
        {"the second cell onto another neighbour", move.second_element,
         other_neighbour(move.second_element, move.firs_element)},
    };
    for (const auto& w : wrong) {
        Drag(w.from, w.to);
        world.RunFrames(10);
        EXPECT_EQ(trace.Count("swap"), 0u) << w.what;
        EXPECT_TRUE(Settled()) << w.what;
        EXPECT_EQ(Elements(), before) << w.what;
    }
    // The second cell stays picked, as any picked cell does; the fog around it takes no tap. (A tap on the
    // first cell would now make the move.)
    Tap(fogged);
    Tap(other_neighbour(move.firs_element, move.second_element));
    Tap(fogged);
    world.RunFrames(5);
    EXPECT_EQ(trace.Count("swap"), 0u);
    EXPECT_FALSE(Board().RemoveAt(move.firs_element));
    EXPECT_FALSE(Board().ColourBombAt(move.firs_element));
    EXPECT_FALSE(Board().FreeSwap(move.firs_element, move.second_element));
    EXPECT_EQ(Elements(), before);

    // The shown move is made, and the next one is shown as soon as its swap is over, while the board
    // still settles.
    Drag(move.firs_element, move.second_element);
    ASSERT_TRUE(world.RunUntil([&] { return trace.Count("shown") == 2; }, 60));
    EXPECT_EQ(trace.Count("swap"), 1u);
    EXPECT_FALSE(Settled());
    EXPECT_EQ(tutorial->Steps().CurrentStep(), 1);
    EXPECT_EQ(tutorial->FogObjects().size(),
              static_cast<size_t>(Board().Width() * Board().Height()) - 2 - moves[1].addetive_elements.size());
    EXPECT_EQ(Gui().GetSteps(), level.steps - 1);
}

TEST_F(FirstLevelTutorial, EndsAfterItsLastMoveWithItsStepAndThePlayerPlaysOn) {
    Start();
    MakeForcedMove();
    ASSERT_TRUE(tutorial->IsTutorial());
    MakeForcedMove();
    EXPECT_FALSE(tutorial->IsTutorial());
    EXPECT_FALSE(Board().IsTutorial());
    ASSERT_EQ(trace.Count("end"), 1u);
    EXPECT_EQ(trace.events.back().ev, "end");
    EXPECT_EQ(trace.events.back().step, 2);
    EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "E1G_TC_2"), 1);
    EXPECT_FALSE(hand->Object().ActiveInHierarchy());
    EXPECT_TRUE(tutorial->FogObjects().empty());
    world.RunFrames(2);
    EXPECT_EQ(tutorial->Object().ChildCount(), 0u);

    // Any cell takes input again: a swap of two cells the tutorial never showed is made (and goes back
    // when it makes no line).
    ASSERT_TRUE(world.RunUntil([&] { return Settled(); }, 600));
    const size_t swaps = trace.Count("swap");
    Drag(GridPos{0, 0}, GridPos{1, 0});
    EXPECT_EQ(trace.Count("swap"), swaps + 1);
}

TEST_F(FirstLevelTutorial, AForcedMoveTheSettledBoardCannotMakeEndsTheTutorialThere) {
    // The second move names a cell that cascades have left without the element it needs: here, a move
    // onto itself, which no board can make.
    moves[1].second_element = moves[1].firs_element;
    Start();
    MakeForcedMove();
    EXPECT_FALSE(tutorial->IsTutorial());
    ASSERT_EQ(trace.Count("end"), 1u);
    EXPECT_EQ(trace.events.back().step, 1);
    EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "E1G_TC_1"), 1);
    EXPECT_FALSE(hand->Object().ActiveInHierarchy());
    EXPECT_TRUE(tutorial->FogObjects().empty());
}

} // namespace
} // namespace teatime::testing
