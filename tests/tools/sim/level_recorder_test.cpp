// A level recorded as the game records it (the game scene loaded in the middle of a run, the player's start
// boosters waiting, the random source already used) replays headless to the same end.

#include "board/game_logic.h"
#include "game/register.h"
#include "level_screen/gui_manager.h"
#include "level_screen/level_outcome.h"
#include "level_screen/level_recorder.h"
#include "level_screen/level_replay.h"
#include "platform/files/resource_loader.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "progress/loading_manager.h"
#include "sim/move_policy.h"
#include "sim/playout.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace teatime::sim {
namespace {

// Plays small levels in a headless world with a level_recorder attached, then replays the file it
// wrote and compares the closing lines of both runs. The recorder has to exist before the game
// scene loads; PlayFromTheMap then brings the scene in and makes moves with simulated drags, and
// the recording ends at a result window, on leaving the level or through Finish. ReplayedEnd loads
// the file and runs it through the simulator's Play, while one test feeds it to further headless
// windows instead. The engine, the random source and the file path are shared through the fixture,
// and two tests without it cover files that hold no level.
LevelSave SmallLevel() {
    LevelSave l;
    l.field = Grid2D<CellType>(7, 7, CellType::open);
    l.elements = Grid2D<int32_t>(7, 7, 0);
    l.field.at(3, 3) = CellType::ice;
    l.max_types = 4;
    // Matches the single ice cell at (3, 3). Goal and step count must stay small, so that a few
    // moves reach a result window.
    l.goal_ices = 1;
    l.steps = 3;
    l.two_star_score = 1000;
    l.three_star_score = 2000;
    return l;
}

// The leading colons are needed: inside namespace teatime a plain testing would find
// teatime::testing, the support code, and not GoogleTest.
class RecordedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameComponents(world.engine);
        // The engine receives a pointer to the same Random that the tests hand to the recorder, so
        // both work on one sequence.
        world.engine.Provide<Random>(&random);
        world.engine.Provide<PrefsStore>(&prefs);
        world.SetSceneFolder(std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes");
        // Added texts are looked up before the scene folder, so this empty scene is used in place
        // of any map.json there.
        world.AddSceneText("map", R"({"objects": []})");
        file = folder / "recorded_game.json";
    }

    // The map is up and the player has chosen level 2 with a teapot; the game scene comes in mid-frame.
    void PlayFromTheMap(level_recorder& recorder, int max_moves, const LevelSave& level = SmallLevel()) {
        // A failed ASSERT leaves only this function, not the test that called it, so the tests
        // check the recorder or the board again afterwards.
        world.LoadScene("map");
        auto& progress = world.engine.CreateObject("loading_manager").AddComponent<loading_manager>();
        progress.all_levels.levels = {LevelSave{}, level};
        // The stored number is an index from 0: 1 picks the second entry of all_levels, which is
        // the level passed in, while the blank LevelSave before it only fills the first place.
        prefs.Set("LevelForLoad", 1);
        prefs.Set("GameLevelTeapot", 1);
        // Moves the generator 17 draws past its start, so a replay cannot agree merely because
        // both runs began with a fresh generator.
        for (int i = 0; i < 17; ++i) {
            random.NextU32();
        }
        world.RunFrames(5);
        world.engine.LoadScene("game");
        // The scene was asked for through the engine and not through the world's immediate
        // loading, so a frame has to run before the recorder and the searches below can find it.
        world.RunFrames(1);
        ASSERT_TRUE(recorder.Recording());

        auto* board = world.engine.FindObjectOfType<game_logic>();
        auto* gui = world.engine.FindObjectOfType<gui_manager>(true);
        ASSERT_NE(board, nullptr);
        ASSERT_NE(gui, nullptr);
        move_policy policy;
        // The moves are chosen with a generator of their own. Draws taken from the game's Random
        // would shift what the board gets, and the recording holds input only, so a replay could
        // not repeat them.
        Random bot(5);
        for (int moves = 0; moves < max_moves && !gui->ResultWindowOpen(); ++moves) {
            ASSERT_TRUE(world.RunUntil(
                [&] { return gui->ResultWindowOpen() || gui->AtRest(); }, 3000));
            // The wait ends for either of two reasons, and with a result window open there is no
            // move left to make. After the last move the function returns without waiting, so a
            // test that needs a settled board waits for AtRest itself.
            if (gui->ResultWindowOpen()) {
                break;
            }
            const std::optional<Move> m = policy.Choose(Policy::random, board->Cells(), GoalNeeds{}, bot);
            ASSERT_TRUE(m.has_value());
            Drag(*board, *m);
        }
    }

    // A press on the first cell and a drag onto the second, a frame for each step, as a player makes it.
    void Drag(const game_logic& board, Move m) {
        const Camera* camera = world.engine.MainCamera();
        world.backend.MouseDown(camera->WorldToScreen(board.CellPosition(m.from.x, m.from.y)));
        world.RunFrames(1);
        const Vec2 to = camera->WorldToScreen(board.CellPosition(m.to.x, m.to.y));
        world.backend.MouseMove(to);
        world.RunFrames(1);
        world.backend.MouseUp(to);
        world.RunFrames(1);
    }

    // A level of 10 steps whose score goal is never met.
    static LevelSave LongLevel() {
        LevelSave level = SmallLevel();
        // Breaking the one ice cell is then not enough to win, which keeps the level running after
        // a move or two.
        level.goal_score = 100000;
        level.steps = 10;
        return level;
    }

    // The pause button, then the pause window's home button and the leave window's leave button.
    void LeaveFromThePauseMenu(const gui_manager& gui) {
        // The order matters, since each button after the first belongs to a window that the one
        // before it opens. The frames after a click give that window time to appear.
        for (const char* button :
             {"game/top/pause_button", "game/pause/window/home", "game/lose_life/window/leave"}) {
            SceneObject* object = gui.Object().FindChild(button, true);
            ASSERT_NE(object, nullptr) << button;
            world.ClickUi(*object);
            world.RunFrames(2);
        }
    }

    std::string ReplayedEnd() {
        std::string error;
        std::optional<level_replay> replay = level_replay::Load(file, error);
        EXPECT_TRUE(replay.has_value()) << error;
        // ASSERT cannot be used in a function that returns a value, so the failure is noted above
        // and the function leaves here before replay is dereferenced.
        if (!replay) {
            return {};
        }
        // The same file is read a second time for its input events; level_replay supplied the
        // level, the boosters and the seed.
        std::optional<InputRecording> recording = InputRecording::Load(file, error);
        std::ostringstream trace;
        PlayoutOptions options;
        options.level = replay->Recorded().play.level;
        options.boosters = replay->Recorded().play.boosters;
        options.seed = replay->Recorded().seed;
        // Play gets only pointers to the recording and the trace, so both must live until it
        // returns.
        options.replay = &*recording;
        options.trace = &trace;
        const PlayoutResult result = Play(options);
        EXPECT_TRUE(result.violations.empty());
        const std::string all = trace.str();
        // Cuts out the last two lines of the trace. For "a\nbb\ncc\n", 8 characters long, the
        // search from index 6 skips the final break and finds the one at 4, the next finds the one
        // at 1, and the result is "bb\ncc\n". If the trace has just two lines, the second search
        // gives npos, and adding 1 wraps it to 0, the whole text.
        const size_t end_line = all.rfind('\n', all.size() - 2);
        return all.substr(all.rfind('\n', end_line - 1) + 1);
    }

    // Members are destroyed in reverse order. The generator and the preferences stand before the
    // world because its engine holds pointers to them and must go first.
    PrefsStore prefs;
    Random random{77};
    ::teatime::testing::HeadlessWorld world;
    teatime::testing::TempFolder folder;
    std::filesystem::path file;
};

TEST_F(RecordedGame, EndsAtTheResultWindowAndReplaysToTheSameEnd) {
    level_recorder recorder(world.engine, random, 4242, file);
    // Ten moves are more than the three steps of the level, so the loop ends at the result window
    // and not at its own limit.
    PlayFromTheMap(recorder, 10);
    // The steps ran out or the ice broke: either window ends the recording, which is then on disk.
    ASSERT_TRUE(recorder.Finished());
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_FALSE(recorder.EndLines().empty());

    std::string error;
    std::optional<level_replay> replay = level_replay::Load(file, error);
    ASSERT_TRUE(replay.has_value()) << error;
    EXPECT_EQ(replay->Recorded().seed, 4242u);
    // The second flag is the teapot that PlayFromTheMap set in the preferences; the recording has
    // to carry it, because the replay does not read them.
    EXPECT_EQ(replay->Recorded().play.boosters, (LevelBoosters{false, true, false}));
    EXPECT_EQ(replay->Recorded().play.level.field.width, 7);
    EXPECT_EQ(replay->Recorded().play.level.goal_ices, 1);
    EXPECT_EQ(ReplayedEnd(), recorder.EndLines());
}

TEST_F(RecordedGame, LeftHalfWayIsWrittenWhenTheProgramQuitsAndReplaysTheSameMoves) {
    {
        const LevelSave long_level = LongLevel();
        level_recorder recorder(world.engine, random, 99, file);
        PlayFromTheMap(recorder, 1, long_level);
        const auto* gui = world.engine.FindObjectOfType<gui_manager>(true);
        // PlayFromTheMap returns right after the drag. Finishing before the board has settled
        // would record an end in the middle of the move.
        ASSERT_TRUE(world.RunUntil([&] { return gui->AtRest(); }, 3000));
        ASSERT_TRUE(recorder.Recording());
        std::string error;
        ASSERT_TRUE(recorder.Finish(error)) << error;
        EXPECT_TRUE(recorder.Finished());
    }
    // One move made and the board at rest: the replay stops there, a level still running.
    const std::string end = ReplayedEnd();
    EXPECT_NE(end.find("\"result\":\"running\""), std::string::npos) << end;
    const auto* gui = world.engine.FindObjectOfType<gui_manager>(true);
    ASSERT_NE(gui, nullptr);
    // One of the 10 steps is used. The world that was recorded and the replayed trace must agree
    // on the 9 left.
    EXPECT_EQ(gui->GetSteps(), 9);
    EXPECT_NE(end.find("\"steps\":9,"), std::string::npos) << end;
}

TEST_F(RecordedGame, LeavingFromThePauseMenuEndsTheRecordingAndItsReplayAlike) {
    const LevelSave long_level = LongLevel();
    level_recorder recorder(world.engine, random, 5, file);
    PlayFromTheMap(recorder, 1, long_level);
    auto* gui = world.engine.FindObjectOfType<gui_manager>(true);
    ASSERT_NE(gui, nullptr);
    LeaveFromThePauseMenu(*gui);
    ASSERT_TRUE(gui->LevelLeft());
    // Nothing here calls Finish: leaving the level must end the recording by itself.
    ASSERT_TRUE(recorder.Finished());
    EXPECT_NE(recorder.EndLines().find("\"result\":\"running\""), std::string::npos) << recorder.EndLines();
    EXPECT_EQ(ReplayedEnd(), recorder.EndLines());
}

// The recording is made on the 1080 x 1920 screen; a replay in a window of another shape lays the level
// out for it and presses the same cells and buttons there: the moves, the pause button on the goal panel
// and the buttons of the pause and leave windows.
TEST_F(RecordedGame, AReplayInAWindowOfAnotherShapeMakesTheSameMovesAndEndsAlike) {
    const LevelSave long_level = LongLevel();
    level_recorder recorder(world.engine, random, 8, file);
    PlayFromTheMap(recorder, 3, long_level);
    auto* gui = world.engine.FindObjectOfType<gui_manager>(true);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return gui->AtRest(); }, 3000));
    LeaveFromThePauseMenu(*gui);
    ASSERT_TRUE(recorder.Finished());
    const std::string recorded = recorder.EndLines();
    // Three moves out of 10 steps leave 7. Without this check a drag that missed its cells would
    // go unnoticed, since both runs could still agree.
    ASSERT_NE(recorded.find("\"steps\":7,"), std::string::npos) << "three moves made: " << recorded;

    for (const ScreenSize screen : {ScreenSize{1280, 720}, ScreenSize{432, 960}, ScreenSize{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        std::string error;
        std::optional<level_replay> replay = level_replay::Load(file, error);
        ASSERT_TRUE(replay.has_value()) << error;
        ::teatime::testing::HeadlessWorld window(screen);
        PrefsStore window_prefs;
        // Seed and preferences differ from the recorded run on purpose: what the level needs must
        // come from the replay, which gets hold of this generator in Prepare before the scene is
        // loaded.
        Random window_random(1);
        RegisterGameComponents(window.engine);
        window.engine.Provide<Random>(&window_random);
        window.engine.Provide<PrefsStore>(&window_prefs);
        window.SetSceneFolder(std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes");
        replay->Prepare(window.engine, window_random);
        window.LoadScene("game");
        ASSERT_TRUE(window.RunUntil(
            [&] {
                // The condition also drives the replay: whenever it is asked, it gives the backend
                // a script through which Feed puts in the recorded input, and then asks whether
                // the replay is over. The 5000 frames keep a stuck replay from running forever.
                window.backend.Script([&](Input& in) { replay->Feed(in, window.engine); });
                return replay->Over(window.engine);
            },
            5000));
        EXPECT_EQ(replay->EndLines(window.engine), recorded);
    }
}

TEST_F(RecordedGame, ARunThatBeginsOnTheGameSceneIsRecordedFromItsFirstFrame) {
    // No collection: the level screen plays the board's own level.
    files::ResourceLoader resources({TEATIME_ASSETS_DIR});
    world.engine.Provide<files::ResourceLoader>(&resources);
    level_recorder recorder(world.engine, random, 31, file);
    world.LoadScene("game");
    // The scene is loaded but no frame has run yet, so the recording starts with the first one.
    recorder.StartIfOnGameScene();
    ASSERT_TRUE(recorder.Recording());
    auto* board = world.engine.FindObjectOfType<game_logic>();
    auto* gui = world.engine.FindObjectOfType<gui_manager>(true);
    ASSERT_TRUE(world.RunUntil([&] { return gui->AtRest(); }, 3000));
    move_policy policy;
    Random bot(2);
    const std::optional<Move> m = policy.Choose(Policy::greedy, board->Cells(), GoalNeeds{}, bot);
    ASSERT_TRUE(m.has_value());
    Drag(*board, *m);
    ASSERT_TRUE(world.RunUntil([&] { return gui->AtRest(); }, 3000));
    // The expected lines are taken from the live board and its frame count before Finish, with no
    // frame run in between, so they describe the moment the recording stops.
    const std::string played = EndLines(world.engine.FrameCount(), *board, *gui);
    std::string error;
    ASSERT_TRUE(recorder.Finish(error)) << error;
    EXPECT_EQ(ReplayedEnd(), played);
}

TEST(RecordedGameFile, NoLevelPlayedWritesNothing) {
    ::teatime::testing::HeadlessWorld world;
    Random random(1);
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "nothing_recorded.json";
    // The temporary directory is shared and outlives the test, so a file left by an earlier run
    // would make the last check fail.
    std::filesystem::remove(file);
    level_recorder recorder(world.engine, random, 1, file);
    world.RunFrames(3);
    std::string error;
    // Having nothing to write counts as success, not as an error.
    EXPECT_TRUE(recorder.Finish(error)) << error;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(RecordedGameFile, ABadFileIsRefusedWithOneMessageNamingIt) {
    const std::filesystem::path dir = ::testing::TempDir();
    // The files get further from one case to the next: absent, cut off, without events, and
    // complete in form but with a seed and no level.
    const struct {
        const char* name;
        const char* text; // null: no such file
        const char* error;
    } cases[] = {
        {"missing.json", nullptr, "missing.json"},
        {"not_json.json", "{\"header\":", "not JSON"},
        {"no_events.json", "{\"header\":{}}", "no \"events\" list"},
        {"no_level.json", "{\"header\":{\"seed\":1},\"events\":[]}", "names no level and seed"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = dir / c.name;
        // The missing-file case depends on this, as it writes nothing afterwards.
        std::filesystem::remove(path);
        if (c.text != nullptr) {
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before Load opens the file.
            std::ofstream(path) << c.text;
        }
        std::string error;
        EXPECT_FALSE(level_replay::Load(path, error).has_value()) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << " gave: " << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << c.name << " gave: " << error;
    }
}

} // namespace
} // namespace teatime::sim
