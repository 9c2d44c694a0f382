// The booster bar on the real level screen: each booster armed from its button, its target picked on the
// board with the pointer, what it costs and when, the refusals, and the bar's look.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/board_rules.h"
#include "board/grid_element.h"
#include "level_screen/level_screen_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_image.h"
#include "progress/counters_view.h"
#include "tutorial/board_tutorial.h"

namespace teatime::testing {
namespace {

// The shop as the level sees it: records what it was asked to sell.
struct FakeSeller : Component, booster_seller {
    std::vector<BoosterType> offered;
    void TryBuyBooster(BoosterType type) override { offered.push_back(type); }
};

class Boosters : public LevelScreenTest {
  protected:
    // A level that is never won by a booster or two, with a hole, a wood box, a cookie, a fruit, a carton
    // box, a colour bomb and a striped piece on it.
    void StartBoard() {
        LevelSave level = OpenLevel(9, 9, 20);
        level.goal_score = 1'000'000;
        StartLevel(level);
        game_logic& b = Board();
        ASSERT_TRUE(b.EditCell(kHole, CellType::hole, 0));
        ASSERT_TRUE(b.EditCell(kWoodBox, CellType::wood_box, element_code::pink));
        ASSERT_TRUE(b.EditCell(kCookie, CellType::cookie, 0));
        ASSERT_TRUE(b.EditCell(kFruit, CellType::open, element_code::cherry));
        ASSERT_TRUE(b.EditCell(kCarton, CellType::open, element_code::carton_box));
        b.GenerateBonusElements(Bonuse{kBomb.x, kBomb.y, element_code::colour_bomb, bonus_code::colour_bomb},
                                false, false);
        b.GenerateBonusElements(Bonuse{kStriped.x, kStriped.y, element_code::red, bonus_code::line_row},
                                false, false);
        SetStock(3);
    }
    void SetStock(int32_t n) {
        PlayerData& p = Progress().p_data;
        p.hammer_count = p.unstep_count = p.black_cookie_count = p.mix_field_count = n;
        Gui().RefreshBoosters();
    }
    void Press(LevelBooster b) { Click(gui_manager::BoosterButtonPath(b)); }
    Vec2 ScreenOf(GridPos p) const {
        return world.engine.MainCamera()->WorldToScreen(Board().CellPosition(p.x, p.y));
    }
    // A press and release of the pointer on a cell, by mouse or by touch.
    void Tap(GridPos p, bool touch = false) {
        const Vec2 at = ScreenOf(p);
        if (touch) {
            world.backend.TouchDown(1, at);
            world.engine.Step();
            world.backend.TouchUp(1, at);
        } else {
            world.backend.MouseDown(at);
            world.engine.Step();
            world.backend.MouseUp(at);
        }
        world.engine.Step();
    }
    void Drag(GridPos from, GridPos to) {
        world.backend.MouseDown(ScreenOf(from));
        world.engine.Step();
        world.backend.MouseMove(ScreenOf(to));
        world.engine.Step();
        world.backend.MouseUp(ScreenOf(to));
        world.engine.Step();
    }
    bool Settle() {
        return world.RunUntil([&] { return Board().State() == TurnState::wait_turn && IconsInFlight() == 0; },
                              900);
    }
    int32_t Count(LevelBooster b) const { return Gui().BoosterCount(b); }
    std::string CountText(LevelBooster b) const {
        return TextAt(gui_manager::BoosterButtonPath(b) + "/count");
    }
    bool Tinted(LevelBooster b) const {
        const auto* image = At(gui_manager::BoosterButtonPath(b)).GetComponent<UiImage>();
        return image != nullptr && image->color.g == 0.0f && image->color.b == 0.0f;
    }

    static constexpr GridPos kHole{0, 0};
    static constexpr GridPos kWoodBox{8, 0};
    static constexpr GridPos kCookie{8, 8};
    static constexpr GridPos kFruit{4, 8};
    static constexpr GridPos kCarton{0, 8};
    static constexpr GridPos kBomb{6, 6};
    static constexpr GridPos kStriped{2, 4};
};

TEST_F(Boosters, TheHammerIsArmedFromItsButtonAndPaidForWhenItsBlowLands) {
    for (const bool touch : {false, true}) {
        StartBoard();
        const int32_t steps = Gui().GetSteps();
        Press(LevelBooster::hammer);
        EXPECT_EQ(Board().StateName(), "wait_remove_boster");
        EXPECT_TRUE(Tinted(LevelBooster::hammer));
        EXPECT_TRUE(Shown("game/booster_help"));
        EXPECT_TRUE(analytics.Sent("E0G_AB_R"));
        EXPECT_EQ(Count(LevelBooster::hammer), 3) << "armed, not yet paid";

        const GridPos target{3, 2};
        const FieldElement* hit = Board().Cell(target.x, target.y).element.get();
        Tap(target, touch);
        EXPECT_NE(Board().Cell(target.x, target.y).element.get(), hit) << "touch " << touch;
        EXPECT_EQ(Count(LevelBooster::hammer), 2);
        EXPECT_EQ(CountText(LevelBooster::hammer), "2");
        EXPECT_FALSE(Tinted(LevelBooster::hammer));
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Shown("game/booster_help")) << "its out clip has hidden it";
        EXPECT_EQ(Gui().GetSteps(), steps) << "a booster spends no step";
        EXPECT_EQ(prefs.Get("Hammer", -1), 2) << "stored at once";
    }
}

TEST_F(Boosters, AnInvalidTargetLeavesTheBoosterArmedAndCostsNothing) {
    struct Case {
        LevelBooster booster;
        GridPos at;
        const char* what;
    };
    for (const Case& c :
         {Case{LevelBooster::hammer, kHole, "a hole"}, Case{LevelBooster::hammer, kWoodBox, "a wood box"},
          Case{LevelBooster::hammer, kCookie, "a cookie"}, Case{LevelBooster::hammer, kFruit, "a fruit"},
          Case{LevelBooster::black_cookie, kHole, "a hole"},
          Case{LevelBooster::black_cookie, kWoodBox, "a wood box"},
          Case{LevelBooster::black_cookie, kFruit, "a fruit"},
          Case{LevelBooster::black_cookie, kCarton, "a carton box"},
          Case{LevelBooster::black_cookie, kBomb, "a colour bomb"}}) {
        StartBoard();
        Press(c.booster);
        const std::string armed(Board().StateName());
        Tap(c.at);
        world.engine.Step();
        EXPECT_EQ(Board().StateName(), armed) << c.what;
        EXPECT_TRUE(Gui().BoosterArmed(c.booster)) << c.what;
        EXPECT_EQ(Count(c.booster), 3) << c.what;
        // A second press puts the board back to the player's turn, still for nothing.
        Press(c.booster);
        EXPECT_EQ(Board().State(), TurnState::wait_turn) << c.what;
        EXPECT_FALSE(Tinted(c.booster)) << c.what;
        EXPECT_EQ(Count(c.booster), 3) << c.what;
    }
}

TEST_F(Boosters, TheHammerSmashesABoxAndSetsOffABonus) {
    StartBoard();
    Press(LevelBooster::hammer);
    Tap(kCarton);
    EXPECT_FALSE(Board().Cell(kCarton.x, kCarton.y).element &&
                 Board().Cell(kCarton.x, kCarton.y).element->type == element_code::carton_box);
    ASSERT_TRUE(Settle());
    // A striped piece fires its row.
    Press(LevelBooster::hammer);
    Tap(kStriped);
    for (int32_t x = 0; x < 9; ++x) {
        const FieldCell& cell = Board().Cell(x, kStriped.y);
        EXPECT_TRUE(!cell.element || cell.element->is_destroy) << "column " << x;
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Count(LevelBooster::hammer), 1);
}

TEST_F(Boosters, AfterAHammerOnAColourBombTheBoardFollowsTheBombUntilItsLightningEnds) {
    StartBoard();
    Press(LevelBooster::hammer);
    Tap(kBomb);
    EXPECT_EQ(Board().State(), TurnState::bonus);
    // Past the refill's wait the lightning is still at work: the board must not start filling under it.
    for (int i = 0; i < 9; ++i) {
        world.engine.Step();
    }
    EXPECT_EQ(Board().State(), TurnState::bonus);
    std::vector<std::string> seen;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            const std::string now(Board().StateName());
            if (seen.empty() || seen.back() != now) {
                seen.push_back(now);
            }
            return Board().State() == TurnState::wait_turn && IconsInFlight() == 0;
        },
        900));
    EXPECT_EQ(seen.front(), "bonus");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "filling"), seen.end()) << "refilled after the bomb";
}

TEST_F(Boosters, TheFreeSwapStandsWithoutALineAndCostsNoStep) {
    StartLevel([] {
        LevelSave level = OpenLevel(5, 3, 20);
        level.goal_score = 1'000'000;
        // Three colours in diagonal stripes: the swap below makes no line of three.
        level.elements = Grid2D<int32_t>(5, 3, 0);
        for (int32_t x = 0; x < 5; ++x) {
            for (int32_t y = 0; y < 3; ++y) {
                level.elements.at(x, y) = 1 + (x + 2 * y) % 3;
            }
        }
        return level;
    }());
    SetStock(1);
    const FieldElement* left = Board().Cell(1, 1).element.get();
    Press(LevelBooster::free_swap);
    EXPECT_TRUE(Tinted(LevelBooster::free_swap));
    EXPECT_FALSE(Board().GetUseStep());
    EXPECT_TRUE(analytics.Sent("E0G_AB_W"));
    Drag({1, 1}, {2, 1});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Board().Cell(2, 1).element.get(), left) << "the swap stayed";
    EXPECT_EQ(Gui().GetSteps(), 20);
    EXPECT_EQ(Count(LevelBooster::free_swap), 0);
    EXPECT_FALSE(Tinted(LevelBooster::free_swap));
    EXPECT_TRUE(Board().GetUseStep());
    // The next swap is an ordinary one again: no line, so it goes back.
    Drag({1, 1}, {2, 1});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Board().Cell(2, 1).element.get(), left);
}

TEST_F(Boosters, TheBlackCookieFiresAColourBombAtTheChosenColour) {
    StartBoard();
    const GridPos target{3, 3};
    const int32_t colour = Board().Cell(target.x, target.y).element->type;
    std::vector<const FieldElement*> same;
    for (int32_t x = 0; x < 9; ++x) {
        for (int32_t y = 0; y < 9; ++y) {
            const FieldCell& cell = Board().Cell(x, y);
            if (cell.element && cell.element->type == colour && CheckCellOpen(cell)) {
                same.push_back(cell.element.get());
            }
        }
    }
    Press(LevelBooster::black_cookie);
    EXPECT_EQ(Board().StateName(), "wait_black_coockie");
    EXPECT_TRUE(analytics.Sent("E0G_AB_B"));
    Tap(target);
    EXPECT_EQ(Board().State(), TurnState::bonus);
    EXPECT_EQ(Count(LevelBooster::black_cookie), 2);
    // The lightning clears every element of that colour before the board refills.
    ASSERT_TRUE(world.RunUntil([&] { return Board().State() != TurnState::bonus; }, 600));
    for (int32_t x = 0; x < 9; ++x) {
        for (int32_t y = 0; y < 9; ++y) {
            const FieldCell& cell = Board().Cell(x, y);
            if (cell.element && !cell.element->is_destroy) {
                EXPECT_EQ(std::find(same.begin(), same.end(), cell.element.get()), same.end())
                    << x << "," << y << " kept its colour";
            }
        }
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Gui().GetSteps(), 20);
}

TEST_F(Boosters, TheMixRegrowsTheBoardAtOnce) {
    StartBoard();
    Press(LevelBooster::mix);
    EXPECT_EQ(Board().State(), TurnState::renew);
    EXPECT_EQ(Count(LevelBooster::mix), 2);
    EXPECT_TRUE(analytics.Sent("E0G_AB_M"));
    EXPECT_FALSE(Gui().BoosterArmed(LevelBooster::mix));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Gui().GetSteps(), 20);
    EXPECT_TRUE(Board().Cell(kFruit.x, kFruit.y).element) << "the fruit stays";
}

TEST_F(Boosters, OutOfStockOpensThePurchaseWindowAndHoldsTheLevelUntilTheShopLetsItGo) {
    StartBoard();
    auto& seller = world.engine.CreateObject("shop").AddComponent<FakeSeller>();
    SetStock(0);
    for (const LevelBooster b : kLevelBoosters) {
        Press(b);
        EXPECT_FALSE(Gui().BoosterArmed(b));
        EXPECT_EQ(Board().State(), TurnState::wait_turn);
        EXPECT_TRUE(Board().Paused()) << "the level waits under the window";
        // The shop's last window closes.
        Gui().SetPause(false);
        EXPECT_FALSE(Board().Paused());
    }
    EXPECT_EQ(seller.offered, (std::vector<BoosterType>{BoosterType::hammer, BoosterType::unstep,
                                                        BoosterType::cookie, BoosterType::max}));
    // Bought there: the bar shows it and the booster works.
    Progress().ChangeHummers(3);
    EXPECT_EQ(CountText(LevelBooster::hammer), "3");
    Press(LevelBooster::hammer);
    EXPECT_TRUE(Gui().BoosterArmed(LevelBooster::hammer));
}

TEST_F(Boosters, NoBoosterIsTakenWhileTheBoardIsBusyInATutorialOrOnceTheLevelIsDecided) {
    const auto nothing_happens = [&](const char* when) {
        for (const LevelBooster b : kLevelBoosters) {
            const std::string before(Board().StateName());
            Press(b);
            EXPECT_FALSE(Gui().BoosterArmed(b)) << when;
            EXPECT_EQ(Count(b), 3) << when;
            EXPECT_EQ(Board().StateName(), before) << when;
        }
        EXPECT_TRUE(Board().GetUseStep()) << when;
    };
    StartBoard();
    // The tutorial holds the board to its forced moves through its swap filter.
    auto& tutorial = world.engine.CreateObject("tutorial").AddComponent<board_tutorial>();
    Board().SetSwapFilter(&tutorial);
    nothing_happens("in a tutorial");
    Board().SetSwapFilter(nullptr);

    // A swap under way.
    Board().SetState(TurnState::wait);
    nothing_happens("while the board is busy");
    Board().SetState(TurnState::wait_turn);

    Gui().Pause(true);
    nothing_happens("under the pause menu");
    Gui().Pause(false);

    StartBoard();
    Gui().LevelWin();
    nothing_happens("once the level is won");

    StartBoard();
    Board().LevelLose();
    nothing_happens("once the steps are spent");
}

// A cell tapped before a press on the bar is not the first of a swap any more: the next tap on a
// neighbour picks that neighbour instead of swapping the two (for the free swap: for nothing).
TEST_F(Boosters, APressOnTheBarForgetsTheCellPickedBefore) {
    constexpr GridPos kPicked{4, 4};
    constexpr GridPos kNeighbour{4, 3};
    struct Case {
        const char* what;
        std::vector<LevelBooster> presses;
        // A hammer blow on a far cell before the board is tapped again.
        bool blow = false;
    };
    for (const Case& c :
         {Case{"hammer armed and put away", {LevelBooster::hammer, LevelBooster::hammer}},
          Case{"hammer blow elsewhere", {LevelBooster::hammer}, true},
          Case{"black cookie armed and put away", {LevelBooster::black_cookie, LevelBooster::black_cookie}},
          Case{"free swap armed", {LevelBooster::free_swap}},
          Case{"free swap armed and put away", {LevelBooster::free_swap, LevelBooster::free_swap}},
          Case{"mix", {LevelBooster::mix}}}) {
        SCOPED_TRACE(c.what);
        StartBoard();
        Tap(kPicked);
        ASSERT_EQ(Board().Selected(), std::optional<GridPos>(kPicked));
        for (const LevelBooster b : c.presses) {
            Press(b);
        }
        EXPECT_FALSE(Board().Selected());
        if (c.blow) {
            Tap(GridPos{1, 6});
        }
        ASSERT_TRUE(Settle());
        const int32_t steps = Gui().GetSteps();
        Tap(kNeighbour);
        EXPECT_EQ(Board().State(), TurnState::wait_turn) << "no swap started";
        EXPECT_EQ(Board().Selected(), std::optional<GridPos>(kNeighbour));
        EXPECT_EQ(Gui().GetSteps(), steps);
    }
}

// A press that begins on a button belongs to the button, even where the camera has put a cell under it:
// it picks no cell, a drag from it onto a neighbour swaps nothing, and an armed hammer does not land there.
TEST_F(Boosters, APressThatBeginsOnAButtonOverTheBoardIsNotTheBoards) {
    constexpr GridPos kUnder{4, 4};
    enum class Gesture { tap, drag_to_neighbour, tap_with_hammer_armed };
    struct Case {
        const char* what;
        std::string button;
        Gesture gesture;
    };
    const std::string pause = "game/top/pause_button";
    for (const Case& c :
         {Case{"tap on pause", pause, Gesture::tap},
          Case{"drag from pause", pause, Gesture::drag_to_neighbour},
          Case{"drag from the free swap", gui_manager::BoosterButtonPath(LevelBooster::free_swap),
               Gesture::drag_to_neighbour},
          Case{"drag from the mix", gui_manager::BoosterButtonPath(LevelBooster::mix), Gesture::drag_to_neighbour},
          Case{"hammer armed, tap on the black cookie",
               gui_manager::BoosterButtonPath(LevelBooster::black_cookie), Gesture::tap_with_hammer_armed}}) {
        SCOPED_TRACE(c.what);
        StartBoard();
        if (c.gesture == Gesture::tap_with_hammer_armed) {
            Press(LevelBooster::hammer);
            ASSERT_EQ(Board().State(), TurnState::wait_remove_boster);
        }
        // The camera moves the board until the cell stands under the middle of the button.
        const RectTransform* rect = At(c.button).GetRectTransform();
        ASSERT_NE(rect, nullptr);
        const Vec2 on_button = rect->LocalToScreen(rect->LocalRect().Centre());
        Transform& camera = world.engine.MainCamera()->Object().GetTransform();
        camera.SetWorldPosition(camera.WorldPosition() + Board().CellPosition(kUnder.x, kUnder.y) -
                                world.engine.MainCamera()->ScreenToWorld(on_button));
        const SceneObject* hit = world.engine.OverlapPoint(world.engine.MainCamera()->ScreenToWorld(on_button));
        const grid_element* view = hit != nullptr ? hit->GetComponent<grid_element>() : nullptr;
        ASSERT_TRUE(view != nullptr && view->x == kUnder.x && view->y == kUnder.y);
        // The neighbour towards the middle of the screen, clear of the interface.
        const bool upper_half = on_button.y < static_cast<float>(world.engine.GetScreenSize().height) / 2.0f;
        const GridPos neighbour{kUnder.x, kUnder.y + (upper_half ? -1 : 1)};
        const FieldCell& under = Board().Cell(kUnder.x, kUnder.y);
        const FieldElement* element = under.element.get();
        const int32_t steps = Gui().GetSteps();

        world.backend.MouseDown(on_button);
        world.engine.Step();
        EXPECT_FALSE(Board().Selected()) << "the press picked the cell under the button";
        const Vec2 release = c.gesture == Gesture::drag_to_neighbour ? ScreenOf(neighbour) : on_button;
        if (c.gesture == Gesture::drag_to_neighbour) {
            world.backend.MouseMove(release);
            world.engine.Step();
        }
        world.backend.MouseUp(release);
        world.engine.Step();
        EXPECT_FALSE(Board().Selected());
        EXPECT_EQ(under.element.get(), element) << "the cell under the button was swapped or smashed";
        EXPECT_EQ(Gui().GetSteps(), steps);
        // Beside the interface the board takes the pointer as ever.
        if (c.gesture == Gesture::drag_to_neighbour) {
            Tap(neighbour);
            EXPECT_EQ(Board().Selected(), std::optional<GridPos>(neighbour));
        }
    }
}

TEST_F(Boosters, ALevelWonWhileAHammerIsArmedEndsInTheWinWindowAndTheHammerIsKept) {
    StartBoard();
    Press(LevelBooster::hammer);
    Gui().LevelWin();
    EXPECT_FALSE(Gui().BoosterArmed(LevelBooster::hammer));
    EXPECT_TRUE(world.RunUntil([&] { return Shown("game/win"); }, 1200));
    EXPECT_EQ(Count(LevelBooster::hammer), 3);
}

} // namespace
} // namespace teatime::testing
