#include "platform/render/ui_click_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

class UiClickFeedbackTest : public ::testing::Test {
  protected:
    UiClickFeedbackTest() { world.engine.RegisterComponent<UiClickFeedback>("ui_click_feedback"); }
    testing::HeadlessWorld world;
};

TEST_F(UiClickFeedbackTest, LobbyPlayButtonSoundsAndBouncesWhenClicked) {
    world.LoadScene("lobby");
    SceneObject* play = world.engine.Find("canvas/play");
    ASSERT_NE(play, nullptr);
    world.RunFrames(2);
    EXPECT_TRUE(world.backend.PlayedClips().empty());

    world.ClickUi(*play);
    const std::vector<std::string> clips = world.backend.PlayedClips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "sounds/button_sound"), 1);

    // The bounce: the button shrinks under the finger, springs past its size and settles.
    float smallest = 1.0f;
    float largest = 1.0f;
    for (int frame = 0; frame < 15; ++frame) {
        world.RunFrames(1);
        smallest = std::min(smallest, play->GetTransform().local_scale.x);
        largest = std::max(largest, play->GetTransform().local_scale.x);
    }
    EXPECT_LT(smallest, 0.95f);
    EXPECT_GT(largest, 1.03f);
    EXPECT_FLOAT_EQ(play->GetTransform().local_scale.x, 1.0f);
}

TEST_F(UiClickFeedbackTest, BadSettingsNameTheField) {
    const SceneError error = world.LoadError("feedback", R"({"objects": [{"name": "canvas",
        "components": [{"type": "canvas"}], "children": [{"name": "button", "components": [
            {"type": "rect_transform"}, {"type": "ui_button"},
            {"type": "ui_click_feedback", "sound": "sounds/button_sound", "volume": 3}]}]}]})");
    EXPECT_EQ(error.object_path, "canvas/button");
    EXPECT_EQ(error.field, "volume");
}

} // namespace
} // namespace teatime
