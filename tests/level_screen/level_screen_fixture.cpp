/*
 * Boots the game scene on a headless engine and gives tests a small set of helpers to drive it by
 * object path. SetUp hands the engine its services, then StartLevel writes the level under test
 * into the shared progress object, loads the scene and runs it until the board waits for a turn.
 * StartLevel also fills the pointers to the screen, board, progress and sounds that the path and
 * sound helpers dereference, so those helpers must not be called before it. The sound counts come
 * from the backend's record, which each successful start empties.
 */
#include "level_screen/level_screen_fixture.h"

#include <filesystem>

#include "game/register.h"
#include "level_screen/animation_to_goal.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_text.h"
#include "services/analitics.h"

namespace teatime::testing {

LevelSave OpenLevel(int32_t w, int32_t h, int32_t steps) {
    LevelSave level;
    level.field = Grid2D<CellType>(w, h, CellType::open);
    level.elements = Grid2D<int32_t>(w, h, 0);
    // A level whose max_types is 0 is refused when read from a recording, so the plain level needs
    // a positive value here.
    level.max_types = 5;
    level.steps = steps;
    return level;
}

void LevelScreenTest::SetUp() {
    // Component types are registered before a scene is loaded, because the scene file names its
    // components by type.
    RegisterGameComponents(world.engine);
    resources.AddRoot(TEATIME_ASSETS_DIR);
    world.engine.Provide<files::ResourceLoader>(&resources);
    world.engine.Provide<Random>(&random);
    world.engine.Provide<PrefsStore>(&prefs);
    // Providing a service again before StartLevel replaces the one given here, which is how a test
    // swaps in another video service.
    world.engine.Provide<rewarded_video_sdk>(&videos);
    world.engine.Provide<interstitial_sdk>(&interstitials);
    world.engine.Provide<analytics_sdk>(&analytics);
}

// May be called several times in one test; the scene, board, screen and coin panel are then new,
// while the lobby objects are reused. A failed ASSERT leaves this function but not the calling
// test, which would go on with whatever pointers were set so far.
void LevelScreenTest::StartLevel(const LevelSave& level, int32_t index, int32_t open_levels,
                                 const std::vector<TutorialMoves>& tutorial) {
    prefs.Set("LevelForLoad", index);
    world.LoadSceneFile("game", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes/game.json");
    Engine& engine = world.engine;

    // What the lobby leaves behind, and what the board's part of the scene brings.
    // The long-lived objects stay from one start to the next, as they do across scene changes.
    if (progress_ == nullptr) {
        // progress_ doubles as the mark that the lobby objects exist. It starts null in each test,
        // since every test gets its own fixture object.
        progress_ = &engine.CreateObject("loading_manager").AddComponent<loading_manager>();
        adverts = &engine.CreateObject("ads").AddComponent<ads>();
        bridge = &engine.CreateObject("billing").AddComponent<billing>();
        engine.CreateObject("analitics").AddComponent<analitics>();
        sounds = &engine.CreateObject("audio_manager").AddComponent<audio_manager>();
        sounds->music->clip = sounds->level_music;
        // Ten minutes outlast the few simulated seconds a test runs, so the music does not reach
        // its end by itself.
        world.backend.SetClipLength(sounds->level_music, 600.0);
        auto& words = engine.CreateObject("localizator").AddComponent<localizator>();
        for (int i = 0; i < 10; ++i) {
            words.cur_lang.worlds.push_back("word " + std::to_string(i));
        }
    }
    // The collection is the test's own, and so are its tutorials.
    progress_->all_levels.levels.assign(static_cast<size_t>(index) + 1, OpenLevel());
    // The progress object survives between starts, so an earlier start's tutorial would still be
    // there without this.
    progress_->all_levels.tutorials.clear();
    if (!tutorial.empty()) {
        progress_->all_levels.tutorials.push_back(TutorialData{index, tutorial});
    }
    // The list was just filled with index + 1 plain levels, so this is its last slot: index 2
    // gives fillers at 0 and 1 and the tested level at 2. The index must not be negative.
    progress_->all_levels.levels[static_cast<size_t>(index)] = level;
    progress_->map_data.datas.clear();
    // Records are rebuilt with no stars or score from an earlier start. With open_levels 3 they
    // are numbered 0, 1 and 2, so playing level 2 as an open level takes at least 3.
    for (int32_t i = 0; i < open_levels; ++i) {
        MapData d;
        d.level_num = i;
        progress_->map_data.datas.push_back(d);
    }
    coins = &engine.CreateObject("coins").AddComponent<FakeCoins>();
    board_ = engine.FindObjectOfType<game_logic>();
    ASSERT_NE(board_, nullptr);

    SceneObject* gui_object = engine.Find("gui", true);
    ASSERT_NE(gui_object, nullptr);
    gui_ = gui_object->GetComponent<gui_manager>();
    ASSERT_NE(gui_, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return gui_->State() == ScreenState::game; }, 200));
    // The opening camera move, after which the start boosters are placed and the board takes turns.
    auto* camera_move = world.engine.MainCamera()->GetComponent<Animation>();
    ASSERT_NE(camera_move, nullptr);
    // Both conditions must hold in the same check, since the board's state alone does not tell
    // that the camera has come to rest.
    ASSERT_TRUE(world.RunUntil(
        [&] { return !camera_move->IsPlaying() && board_->State() == TurnState::wait_turn; }, 200));
    world.backend.ClearPlayedSounds();
}

// Translates the sound type into its clip name and counts equal names in the backend's record. Two
// types that share a clip name would be counted together.
int LevelScreenTest::Played(AudioType sound) const {
    const std::string* clip = nullptr;
    switch (sound) {
    case AudioType::win:
        clip = &sounds->win;
        break;
    case AudioType::lose:
        clip = &sounds->lose;
        break;
    case AudioType::lose_life:
        clip = &sounds->lose_life;
        break;
    case AudioType::one_star:
        clip = &sounds->one_star;
        break;
    case AudioType::two_star:
        clip = &sounds->two_star;
        break;
    case AudioType::three_star:
        clip = &sounds->three_star;
        break;
    case AudioType::button:
        clip = &sounds->button_sound;
        break;
    case AudioType::level_end:
        clip = &sounds->level_end;
        break;
    case AudioType::fireworks:
        clip = &sounds->fireworks;
        break;
    default:
        // A sound without a case fails the test instead of passing as never played, so a newly
        // tested sound needs its own case above.
        ADD_FAILURE() << "no clip known for sound " << static_cast<int>(sound);
        return 0;
    }
    const auto clips = world.backend.PlayedClips();
    return static_cast<int>(std::count(clips.begin(), clips.end(), *clip));
}

bool LevelScreenTest::MusicPlaying() const {
    return sounds->music && sounds->music->IsPlaying();
}

SceneObject& LevelScreenTest::At(const std::string& path) const {
    SceneObject* found = gui_->Object().FindChild(path, true);
    if (found == nullptr) {
        ADD_FAILURE() << "no object at gui/" << path;
        // The failure is already recorded; the screen's own object is returned so that the
        // reference stays valid and the test can run on to its end.
        return gui_->Object();
    }
    return *found;
}

bool LevelScreenTest::Shown(const std::string& path) const {
    return At(path).ActiveInHierarchy();
}

std::string LevelScreenTest::TextAt(const std::string& path) const {
    const auto* text = At(path).GetComponent<UiText>();
    // The marker keeps an object without a text component apart from one whose text is empty.
    return text != nullptr ? text->text : "<no text>";
}

void LevelScreenTest::Click(const std::string& path) {
    world.ClickUi(At(path));
}

// Searches the whole engine, not just the objects under the screen.
size_t LevelScreenTest::IconsInFlight() const {
    return world.engine.FindObjectsOfType<animation_to_goal>().size();
}

void LevelScreenTest::LandIcons() {
    ASSERT_TRUE(world.RunUntil([&] { return IconsInFlight() == 0; }, 300));
}

} // namespace teatime::testing
