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

// A play button as a scene sets it up: the feedback follows the button's clicks.
constexpr const char* kButtonScene = R"({
  "objects": [{"name": "canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "play", "components": [
      {"type": "rect_transform", "size": [560, 187]},
      {"type": "ui_image", "sprite": "ui/button_green"},
      {"type": "ui_button"},
      {"type": "animation", "clips": ["press"]},
      {"type": "ui_click_feedback", "sound": "sounds/button_sound", "volume": 0.8, "animation": "press"}]}]}],
  "clips": {"press": {"curves": [{"property": "scale",
    "keys": [[0, [1, 1]], [0.08, [0.9, 0.9]], [0.2, [1.08, 1.08]], [0.32, [1, 1]]]}]}}
})";

TEST_F(UiClickFeedbackTest, ButtonSoundsAndBouncesWhenClicked) {
    world.LoadSceneText("buttons", kButtonScene);
    SceneObject* play = world.engine.Find("canvas/play");
    ASSERT_NE(play, nullptr);
    world.RunFrames(2);
    EXPECT_TRUE(world.backend.PlayedSounds().empty());

    world.ClickUi(*play);
    ASSERT_EQ(world.backend.PlayedSounds().size(), 1u);
    EXPECT_EQ(world.backend.PlayedSounds()[0].clip, "sounds/button_sound");
    EXPECT_FLOAT_EQ(world.backend.PlayedSounds()[0].volume, 0.8f);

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
