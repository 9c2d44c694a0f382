#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/character_dialoges.h"
#include "dialogs/dialog_window.h"
#include "game/register.h"
#include "localisation/localizator.h"
#include "platform/scene/scene_object.h"
#include "support/headless_world.h"

namespace teatime::testing {
namespace {

// Whoever opened a dialogue, and what it was told at the end.
struct Opener : Component {
    std::vector<std::string> ends;
    void Awake() override {
        RegisterOperation("DialogEnd", [this](const OperationArg& a) { ends.push_back(a.String()); });
    }
};

class DialogWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameComponents(world.engine);
        auto& words = world.engine.CreateObject("localizator").AddComponent<localizator>();
        world.engine.DontDestroyOnLoad(&words.Object());
        words.cur_lang.dialoges = {{{"one", "two", "three"}}, {{"only"}}, {{"first", "second"}}};
        window = &MakeLobbyDialogWindow(world.engine);
        world.LoadSceneText("map", R"({"objects": [{"name": "a"}, {"name": "b"}]})");
        a = &world.engine.Find("a")->AddComponent<Opener>();
        b = &world.engine.Find("b")->AddComponent<Opener>();
    }

    Vec2 Centre() const {
        const ScreenSize s = world.engine.GetScreenSize();
        return {static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2};
    }
    // One tap on the middle of the screen: down in one frame, up in the next.
    void Tap() {
        world.backend.MouseDown(Centre());
        world.RunFrames(1);
        world.backend.MouseUp(Centre());
        world.RunFrames(1);
    }
    bool WaitForTaps() {
        return world.RunUntil([&] { return window->CanTap(); }, 60);
    }

    HeadlessWorld world;
    character_dialoges* window = nullptr;
    Opener* a = nullptr;
    Opener* b = nullptr;
};

TEST_F(DialogWindowTest, ThreeLinesTappedThroughEndWithTheOpenersState) {
    window->SetDialog(0, &a->Object(), "wait_input");
    EXPECT_EQ(window->ShownText(), "one");
    Tap();
    EXPECT_EQ(window->cur_dialog(), 0) << "a tap while the window opens does not count";
    for (const char* line : {"two", "three"}) {
        ASSERT_TRUE(WaitForTaps());
        Tap();
        ASSERT_TRUE(WaitForTaps());
        EXPECT_EQ(window->ShownText(), line);
    }
    EXPECT_TRUE(a->ends.empty());
    // The last tap: the end message waits for the button to be up and the window to have gone.
    world.backend.MouseDown(Centre());
    world.RunFrames(20);
    EXPECT_TRUE(a->ends.empty()) << "the end waits while the button is still held";
    world.backend.MouseUp(Centre());
    ASSERT_TRUE(world.RunUntil([&] { return !a->ends.empty(); }, 60));
    EXPECT_EQ(a->ends, std::vector<std::string>{"wait_input"});
    EXPECT_FALSE(window->Object().ActiveInHierarchy());
    EXPECT_EQ(window->cur_dialog(), 0);
}

TEST_F(DialogWindowTest, AnAbandonedDialogueLeavesTheNextToStartAtItsFirstLine) {
    window->SetDialog(0, &a->Object(), "one");
    ASSERT_TRUE(WaitForTaps());
    Tap();
    ASSERT_TRUE(WaitForTaps());
    ASSERT_EQ(window->cur_dialog(), 1);
    window->SetDialog(2, &b->Object(), "two");
    EXPECT_EQ(window->cur_dialog(), 0);
    EXPECT_EQ(window->ShownText(), "first");
    ASSERT_TRUE(WaitForTaps());
    Tap();
    ASSERT_TRUE(WaitForTaps());
    EXPECT_EQ(window->ShownText(), "second");
    Tap();
    ASSERT_TRUE(world.RunUntil([&] { return !b->ends.empty(); }, 60));
    EXPECT_EQ(b->ends, std::vector<std::string>{"two"});
    EXPECT_TRUE(a->ends.empty()) << "the replaced dialogue's opener is not told";
}

TEST_F(DialogWindowTest, AHeldKeyGoesOnOneLinePerSettledLine) {
    window->SetDialog(0, &a->Object(), "s");
    world.backend.KeyDown(Key::space);
    ASSERT_TRUE(world.RunUntil([&] { return window->cur_dialog() == 1; }, 60));
    EXPECT_FALSE(window->CanTap());
    ASSERT_TRUE(world.RunUntil([&] { return window->cur_dialog() == 2; }, 60));
    EXPECT_TRUE(a->ends.empty());
    ASSERT_TRUE(world.RunUntil([&] { return !window->IsShowing(); }, 60));
    world.RunFrames(30);
    EXPECT_TRUE(a->ends.empty()) << "no end while the key is held";
    world.backend.KeyUp(Key::space);
    ASSERT_TRUE(world.RunUntil([&] { return !a->ends.empty(); }, 10));
}

TEST_F(DialogWindowTest, TheWindowTakesEveryTapMeantForWhatLiesBeneath) {
    window->SetDialog(1, &a->Object(), "s");
    world.RunFrames(1);
    SceneObject* hit = world.engine.UiHitTest(Centre());
    ASSERT_NE(hit, nullptr);
    const ScreenSize s = world.engine.GetScreenSize();
    // The corners too: the shade covers the whole window.
    for (Vec2 p : {Vec2{1, 1}, Vec2{static_cast<float>(s.width) - 2, static_cast<float>(s.height) - 2}}) {
        SceneObject* h = world.engine.UiHitTest(p);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Name(), "shade");
    }
}

TEST_F(DialogWindowTest, AnOpenerThatGoesWithItsSceneLeavesNoWindowBehind) {
    window->SetDialog(0, &a->Object(), "s");
    world.LoadSceneText("game", R"({"objects": [{"name": "c"}]})");
    world.RunFrames(2);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FALSE(window->Object().ActiveInHierarchy());
}

} // namespace
} // namespace teatime::testing
