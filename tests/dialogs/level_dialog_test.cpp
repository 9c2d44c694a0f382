#include <gtest/gtest.h>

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

TEST_F(LevelDialogTest, ALevelWithoutARowStartsAtOnce) {
    StartLevel(OpenLevel(), 1);
    EXPECT_EQ(Gui().State(), ScreenState::game);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(Board().Paused());
}

} // namespace
} // namespace teatime::testing
