#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/character_dialoges.h"
#include "dialogs/dialog_window.h"
#include "level_screen/level_screen_fixture.h"
#include "platform/render/camera.h"

namespace teatime::testing {
namespace {

// The shipped game scene opens level 1 (index 0) with dialogue 0; the level waits under it.
class LevelDialogTest : public LevelScreenTest {
  protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        auto& words = world.engine.CreateObject("texts").AddComponent<localizator>();
        world.engine.DontDestroyOnLoad(&words.Object());
        words.cur_lang.dialoges = {{{"one", "two", "three"}}};
        window = &MakeLobbyDialogWindow(world.engine);
    }
    void Tap() {
        const Vec2 centre{540, 960};
        ASSERT_TRUE(world.RunUntil([&] { return window->CanTap(); }, 60));
        world.backend.MouseDown(centre);
        world.RunFrames(1);
        world.backend.MouseUp(centre);
        world.RunFrames(1);
    }
    // A swap the board would make: two neighbouring cells of the bottom row.
    void TrySwap() {
        const Camera* camera = world.engine.MainCamera();
        const Vec2 from = camera->WorldToScreen(Board().CellPosition(0, 0));
        const Vec2 to = camera->WorldToScreen(Board().CellPosition(1, 0));
        world.backend.MouseDown(from);
        world.RunFrames(1);
        world.backend.MouseMove(to);
        world.RunFrames(1);
        world.backend.MouseUp(to);
        world.RunFrames(30);
    }

    character_dialoges* window = nullptr;
};

TEST_F(LevelDialogTest, TheBoardWaitsUnderTheLevelsDialogueUntilItEnds) {
    StartLevel(OpenLevel(), 0);
    ASSERT_EQ(Gui().State(), ScreenState::dialog);
    EXPECT_TRUE(window->IsShowing());
    EXPECT_EQ(window->DialogIndex(), 0);
    EXPECT_TRUE(Board().Paused());
    const int32_t steps = Gui().GetSteps();
    TrySwap();
    EXPECT_EQ(Gui().GetSteps(), steps) << "no swap under the dialogue";
    Tap();
    Tap();
    EXPECT_TRUE(Board().Paused());
    Tap();
    ASSERT_TRUE(world.RunUntil([&] { return Gui().State() == ScreenState::game; }, 60));
    EXPECT_FALSE(Board().Paused());
    EXPECT_EQ(Board().State(), TurnState::wait_turn) << "the last tap did not press the board";
}

// Rosehip and her cloud stand over the board's room in every window shape (beside the column of a wide
// one), never over the goal panel or the booster bar, and move at once when the window changes size;
// the shade dims the whole window.
TEST_F(LevelDialogTest, TheDialogueCoversNeitherThePanelNorTheBarInAnyWindow) {
    const std::vector<std::string> interface = {"game/top/steps", "game/top/goals", "game/top/score",
                                                "game/top/pause_button", "game/down"};
    const auto expect_clear = [&](const std::string& what) {
        const ScreenSize screen = world.engine.GetScreenSize();
        const Rect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        for (const char* name : {"character", "cloud", "next"}) {
            const Rect part = OnScreen(*window->Object().FindChild(name, true));
            EXPECT_TRUE(part.x >= -0.5f && part.y >= -0.5f && part.x + part.w <= whole.w + 0.5f &&
                        part.y + part.h <= whole.h + 0.5f)
                << what << ": the dialogue's " << name << " leaves the window";
            for (const std::string& path : interface) {
                EXPECT_FALSE(Overlap(part, OnScreen(At(path)))) << what << ": the dialogue's " << name
                                                                << " covers " << path;
            }
        }
        const Rect shade = OnScreen(*window->Object().FindChild("shade", true));
        EXPECT_NEAR(shade.w, whole.w, 0.5f) << what;
        EXPECT_NEAR(shade.h, whole.h, 0.5f) << what;
    };
    const ScreenSize windows[] = {{540, 960}, {432, 960}, {360, 900}, {1280, 720}, {1080, 1920}};
    for (const ScreenSize size : windows) {
        const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
        world.backend.SetScreenSize(size);
        StartLevel(OpenLevel(6, 9), 0);
        ASSERT_TRUE(window->IsShowing()) << what;
        // Rosehip has come in and stands where she stays.
        ASSERT_TRUE(world.RunUntil([&] { return window->CanTap(); }, 60)) << what;
        expect_clear(what);
    }
    world.backend.SetScreenSize({1280, 720});
    StartLevel(OpenLevel(6, 9), 0);
    ASSERT_TRUE(world.RunUntil([&] { return window->CanTap(); }, 60));
    world.backend.SetScreenSize({432, 960});
    world.RunFrames(1);
    expect_clear("1280x720 made 432x960");
}

TEST_F(LevelDialogTest, ALevelWithoutARowStartsAtOnce) {
    StartLevel(OpenLevel(), 1);
    EXPECT_EQ(Gui().State(), ScreenState::game);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(Board().Paused());
}

} // namespace
} // namespace teatime::testing
