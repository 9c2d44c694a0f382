#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "progress/button_switch.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

class SwitchButtons : public ::testing::Test {
  protected:
    void Start() {
        game.extra_objects = R"(
            {"name": "audio", "components": [{"type": "audio_manager"}]},
            {"name": "canvas", "components": [{"type": "canvas"}], "children": [
                {"name": "music", "position": [-200, 0], "components": [
                    {"type": "rect_transform", "anchor": [0.5, 0.5], "size": [150, 150]}, {"type": "ui_image"},
                    {"type": "ui_button"},
                    {"type": "button_switch", "s_type": "music", "on_texture": "ui/music_on",
                     "off_texture": "ui/music_off"}]},
                {"name": "sounds", "position": [200, 0], "components": [
                    {"type": "rect_transform", "anchor": [0.5, 0.5], "size": [150, 150]}, {"type": "ui_image"},
                    {"type": "ui_button"},
                    {"type": "button_switch", "s_type": "sounds", "on_texture": "ui/sound_on",
                     "off_texture": "ui/sound_off"}]}]})";
        game.Run();
    }
    SceneObject& Button(const char* name) { return *game.world->engine.Find(std::string("canvas/") + name); }
    std::string Picture(const char* name) { return Button(name).GetComponent<UiImage>()->sprite; }
    int ButtonSounds() {
        int n = 0;
        for (const auto& clip : game.world->backend.PlayedClips()) {
            n += clip.find("button") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    ProgressGame game;
};

TEST_F(SwitchButtons, AStoredSwitchShowsOnTheButtonAtCreation) {
    game.Seed({{"Music", 0}, {"Sounds", 1}});
    Start();
    EXPECT_EQ(Picture("music"), "ui/music_off");
    EXPECT_FALSE(Button("music").GetComponent<button_switch>()->is_on);
    EXPECT_EQ(Picture("sounds"), "ui/sound_on");
}

TEST_F(SwitchButtons, AnUnknownStoredValueKeepsTheOnState) {
    game.Seed({{"Music", 7}});
    Start();
    EXPECT_TRUE(Button("music").GetComponent<button_switch>()->is_on);
}

TEST_F(SwitchButtons, ClickingFlipsStoresAndSoundsOnlyWhenSoundsAreOn) {
    Start();
    game.world->RunFrames(1);
    game.world->backend.ClearPlayedSounds();

    game.world->ClickUi(Button("sounds"));
    game.world->RunFrames(2);
    EXPECT_EQ(Picture("sounds"), "ui/sound_off");
    EXPECT_EQ(game.store().Get("Sounds"), 0);
    EXPECT_EQ(ButtonSounds(), 0); // switched off before the click sound

    game.world->ClickUi(Button("sounds"));
    game.world->RunFrames(2);
    EXPECT_EQ(Picture("sounds"), "ui/sound_on");
    EXPECT_EQ(game.store().Get("Sounds"), 1);
    EXPECT_EQ(ButtonSounds(), 1);

    game.world->ClickUi(Button("music"));
    game.world->RunFrames(2);
    EXPECT_EQ(game.manager().p_data.music, 0);
    EXPECT_EQ(game.store().Get("Music"), 0);
    EXPECT_FALSE(game.world->engine.FindObjectOfType<audio_manager>(true)->music->IsEnabled());
}

} // namespace
} // namespace teatime::testing
