// The settings window, headless, in the shipped lobby, map and level: the sliders, the language taking
// effect at once on every screen, the switches, the account button, the map's settings button and the
// pause window's, and every choice kept across a restart.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_manager.h"
#include "board/game_logic.h"
#include "board/grid_element.h"
#include "level_screen/gui_manager.h"
#include "localisation/localizator.h"
#include "map/map_character.h"
#include "map/map_main.h"
#include "platform/files/resource_loader.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_text.h"
#include "platform/settings/settings.h"
#include "progress/progress_world.h"
#include "settings_window/settings_window.h"
#include "social/fb_manager.h"

namespace teatime::testing {
namespace {

const std::filesystem::path kAssets = TEATIME_ASSETS_DIR;

class SettingsWindow : public ::testing::Test, protected ShippedGame {
  protected:
    void Start(std::map<std::string, int32_t> prefs = {}) {
        prefs.emplace("FirstSesion", 1);
        game.Seed(prefs);
        ShippedGame::Start();
    }
    // The first level, played until the board waits for a turn.
    void OpenLevel() {
        game.store().Set("LevelForLoad", 0);
        game.world->LoadSceneFile("game", kAssets / "scenes" / "game.json");
        ASSERT_TRUE(game.world->RunUntil([this] { return Gui().State() == ScreenState::game; }, 600));
    }

    Engine& engine() { return game.world->engine; }
    settings_window& Window() { return *engine().FindObjectOfType<settings_window>(true); }
    gui_manager& Gui() { return *engine().FindObjectOfType<gui_manager>(true); }
    SceneObject& Part(const std::string& path) {
        SceneObject* part = Window().Object().FindChild(path, true);
        EXPECT_NE(part, nullptr) << path;
        return *part;
    }
    std::string Text(SceneObject& o) { return o.GetComponent<UiText>()->text; }
    void Click(const std::string& path) {
        game.world->ClickUi(Part(path));
        game.world->RunFrames(1);
    }
    // A press on a slider's track at `fraction` of its length, dragged to `to`, and released.
    void Slide(const std::string& row, float fraction, float to) {
        auto* track = Part("root/window/" + row + "/slider").GetComponent<RectTransform>();
        const Rect r = track->LocalRect();
        auto at = [&](float f) { return track->LocalToScreen({r.x + r.w * f, r.y + r.h / 2}); };
        game.world->backend.MouseDown(at(fraction));
        engine().Step();
        game.world->backend.MouseMove(at(to));
        engine().Step();
        game.world->backend.MouseUp(at(to));
        engine().Step();
    }
    bool Checked(const std::string& row) { return Part("root/window/" + row + "/box/check").ActiveSelf(); }

};

TEST_F(SettingsWindow, EveryChoiceIsKeptAcrossARestart) {
    Start();
    ASSERT_TRUE(Window().OpenSettings(nullptr));
    EXPECT_FALSE(Window().OpenSettings(nullptr)) << "open already";
    EXPECT_EQ(Window().Volume(settings_window::Slider::music), 100);

    Slide("music", 0.9f, 0.3f);
    Slide("sounds", 0.5f, 0.0f);
    EXPECT_EQ(Window().Volume(settings_window::Slider::music), 30);
    EXPECT_EQ(Window().Volume(settings_window::Slider::sounds), 0) << "a slider at 0 is the sound off";
    EXPECT_EQ(game.manager().p_data.sounds, 0);
    auto* audio = engine().FindObjectOfType<audio_manager>(true);
    EXPECT_FLOAT_EQ(audio->music->volume, 0.3f);
    EXPECT_FALSE(audio->aud->IsEnabled());
    Click("root/window/fullscreen");
    Click("root/window/reduced_motion");
    Click("root/window/high_contrast");
    Click("root/window/languages/2"); // Deutsch
    EXPECT_TRUE(Checked("fullscreen"));
    EXPECT_TRUE(Checked("reduced_motion"));
    EXPECT_TRUE(Checked("high_contrast"));
    EXPECT_TRUE(engine().GetBackend().IsFullscreen());

    game.Run(); // the game closes and starts again
    game.world->RunFrames(2);
    const PlayerOptions options = CurrentOptions(engine());
    EXPECT_EQ(options.music_volume, 30);
    EXPECT_TRUE(options.fullscreen && options.reduced_motion && options.high_contrast);
    EXPECT_EQ(options.language, 15);
    EXPECT_EQ(game.manager().p_data.sounds, 0);
    EXPECT_TRUE(engine().GetBackend().IsFullscreen()) << "full screen from the start";
    EXPECT_EQ(engine().FindObjectOfType<localizator>(true)->cur_lang.lang, 15);
    EXPECT_FLOAT_EQ(engine().FindObjectOfType<audio_manager>(true)->music->volume, 0.3f);
    ASSERT_TRUE(Window().OpenSettings(nullptr));
    EXPECT_EQ(Window().Volume(settings_window::Slider::music), 30);
    EXPECT_EQ(Window().Volume(settings_window::Slider::sounds), 0);
    EXPECT_TRUE(Checked("reduced_motion"));
    EXPECT_EQ(Text(Part("root/window/title")), "Einstellungen");

    // Sounds come back on at the volume they had; a run given --lang leaves the stored language aside
    // (the game's device then reports that language; this test's device says English).
    Slide("sounds", 0.0f, 0.8f);
    EXPECT_EQ(game.manager().p_data.sounds, 1);
    EXPECT_EQ(CurrentOptions(engine()).sound_volume, 80);
    run.lang = "fr";
    game.Run();
    EXPECT_EQ(engine().FindObjectOfType<localizator>(true)->cur_lang.lang, 10);
}

TEST_F(SettingsWindow, ALanguageChosenChangesEveryOpenScreenAtOnce) {
    Start();
    OpenMap();
    SceneObject* level_title = engine().Find("canvas/level_info/window/header/title", true);
    ASSERT_NE(level_title, nullptr);
    EXPECT_EQ(Text(*level_title), "Level");
    auto& map = *engine().FindObjectOfType<map_main>();
    map.CloseLevelInfo();
    game.world->RunSeconds(0.5);
    map.OpenSettings();
    ASSERT_TRUE(Window().SettingsOpen());
    Click("root/window/languages/1"); // Русский
    EXPECT_EQ(Text(*level_title), "Уровень") << "a hidden window of the map";
    EXPECT_EQ(Text(Part("root/window/title")), "Настройки");
    EXPECT_EQ(Text(Part("root/window/account/label")), "Войти");
    EXPECT_EQ(Text(*engine().Find("loading/buttons/play/label", true)), "Играть") << "the long-lived loading screen";
    EXPECT_EQ(Text(Part("root/window/languages/1/label")), "Русский");
    EXPECT_EQ(Text(Part("root/window/languages/0/label")), "English");
}

TEST_F(SettingsWindow, TheMapsButtonOpensItOnlyWhileTheMapWaitsAndItsCloseGivesTheMapBack) {
    Start();
    OpenMap();
    auto& map = *engine().FindObjectOfType<map_main>();
    ASSERT_EQ(map.state, "wait_level_info") << "the level window opened by itself";
    map.OpenSettings();
    EXPECT_FALSE(Window().SettingsOpen());
    map.CloseLevelInfo();
    game.world->RunSeconds(0.5);
    ASSERT_EQ(map.state, "wait_input");
    game.world->ClickUi(*engine().Find("canvas/main/settings", true));
    game.world->RunFrames(1);
    EXPECT_TRUE(Window().SettingsOpen());
    EXPECT_EQ(map.state, "settings");
    Click("root/window/close");
    EXPECT_FALSE(Window().SettingsOpen());
    EXPECT_EQ(map.state, "wait_input");
    // Closing from any state gives the map its input back.
    map.state = "shop";
    map.CloseSettings();
    EXPECT_EQ(map.state, "wait_input");
}

TEST_F(SettingsWindow, TheAccountButtonLogsInAndOutAndThePinFollows) {
    run.options["social"] = "login";
    Start();
    OpenMap();
    SceneObject* pin = engine().Find("map_character/character_root/texture/ico", true);
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(Window().OpenSettings(nullptr));
    EXPECT_EQ(Text(Part("root/window/account/label")), "Connect");
    Click("root/window/account");
    game.world->RunFrames(3);
    EXPECT_TRUE(engine().FindObjectOfType<fb_manager>(true)->FBLoginedIn());
    EXPECT_EQ(Text(Part("root/window/account/label")), "Log out");
    EXPECT_TRUE(pin->ActiveSelf());
    EXPECT_EQ(pin->GetComponent<SpriteRenderer>()->sprite, "ui/avatar_macaron");
    Click("root/window/account");
    game.world->RunFrames(2);
    EXPECT_FALSE(engine().FindObjectOfType<fb_manager>(true)->FBLoginedIn());
    EXPECT_EQ(Text(Part("root/window/account/label")), "Connect");
    EXPECT_FALSE(pin->ActiveSelf()) << "the pin shows its own teacup again";
}

TEST_F(SettingsWindow, ThePauseWindowOpensItAndTheBoardTurnsHighContrastAtOnce) {
    Start();
    OpenLevel();
    Gui().OpenSettings();
    EXPECT_FALSE(Window().SettingsOpen()) << "only from the pause window";
    Gui().Pause(true);
    Gui().OpenSettings();
    ASSERT_TRUE(Window().SettingsOpen());

    auto cell_sprites = [this] {
        std::set<std::string> sprites;
        for (grid_element* cell : engine().FindObjectsOfType<grid_element>(true)) {
            if (cell->Picture() != nullptr) {
                sprites.insert(cell->Picture()->sprite);
            }
        }
        return sprites;
    };
    EXPECT_EQ(cell_sprites(), std::set<std::string>{"cells/cell"});
    Click("root/window/high_contrast");
    EXPECT_EQ(cell_sprites(), std::set<std::string>{"cells/cell_contrast"});
    Click("root/window/close");
    EXPECT_FALSE(Window().SettingsOpen());
    EXPECT_EQ(Gui().State(), ScreenState::pause) << "the pause window is there again";
    Gui().Pause(false);
    EXPECT_EQ(Gui().State(), ScreenState::game);
}

TEST(PlayerOptionsFile, ValuesOutOfRangeAreBroughtBackIntoIt) {
    PrefsStore prefs;
    prefs.Set(kMusicVolumeKey, 250);
    prefs.Set(kSoundVolumeKey, -4);
    prefs.Set(kLanguageKey, -1);
    prefs.Set(kReducedMotionKey, 7);
    const PlayerOptions options = ReadPlayerOptions(prefs);
    EXPECT_EQ(options.music_volume, 100);
    EXPECT_EQ(options.sound_volume, 0);
    EXPECT_FALSE(options.language.has_value());
    EXPECT_TRUE(options.reduced_motion);
    EXPECT_FALSE(options.high_contrast);
    EXPECT_EQ(ReadPlayerOptions(PrefsStore{}), PlayerOptions{});
}

} // namespace
} // namespace teatime::testing
