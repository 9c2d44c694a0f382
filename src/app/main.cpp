// teatime: the game in a real window. Parses the settings, opens the player's data folder, the
// window and the engine, registers the game's components, shows the "lobby" scene and runs the
// frame loop until the player closes the window.
//
//   teatime [--dev] [--seed N] [--data-dir DIR] [--lang CODE] [--verbose] [--fullscreen] [--window WxH]
//           [--font PATTERN] [--assets DIR] [--scene NAME] [--frames N]
//           [--screenshot FILE [--screenshot-frame N]] [--screenshot-on-signal FILE] [--timings]
//           [--record FILE [--trace] | --replay FILE] [--editor [--editor-dir DIR]] [--help] [--version]
//
// --record FILE records the first level played in this run (from the game scene's load until its win
// or lose window, or until the player leaves it) with the seed it ran with (--seed, else one from the
// clock), and writes it when the level ends or the program quits; with --trace the recorded run's last
// two trace lines are printed when it ends. --replay FILE opens the game scene on the recorded level
// and plays the recorded input back (the player's own pointer and keys are ignored); when the level
// ends it prints the last two lines of teatime-sim's --trace (the final board and the end) and quits
// shortly after. A replay touches none of the player's data: its preferences live in memory. While
// recording the game sees the headless 1080 x 1920 screen, letterboxed into the window; a replay lays
// the level out for its window and places the recorded pointer on the same cells and buttons there.
// Both advance every frame by exactly 1/30 s, so teatime-sim --replay FILE ends in the same state.
//
// --editor opens the level editor on the collection of DIR (its levels/collection.json and Levels.bytes),
// else on the game's own files; the backups of the collections it replaces go to "level-backups" in the
// data folder.
//
// The whole log goes to teatime.log in the data folder; standard error shows its warnings and errors,
// or every line with --verbose.
//
// Exit codes: 0 done, 1 no window or a scene or screenshot that failed, 2 bad options or a recording
// that cannot be played.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/lobby_dialogue.h"
#include "game/register.h"
#include "build_info.h"
#include "editor/editor_session.h"
#include "sim/editor_bot.h"
#include "level_screen/level_recorder.h"
#include "level_screen/level_replay.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/files/data_directories.h"
#include "platform/files/game_files.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "platform/scene/scene_data.h"
#include "platform/settings/settings.h"

namespace {

volatile std::sig_atomic_t g_screenshot_wanted = 0;

void OnScreenshotSignal(int) {
    g_screenshot_wanted = 1;
}

std::optional<long> WholeNumber(const std::string& text, long low, long high) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

constexpr const char* kHelp =
    "usage: teatime [options]\n"
    "  --seed N                 the run's random seed\n"
    "  --data-dir DIR           the player's data folder (TEATIME_DATA_DIR, else the usual one)\n"
    "  --lang CODE              the language instead of the system's (en, ru, de, fr, es)\n"
    "  --dev                    run as inside the development environment\n"
    "  --verbose                the whole log on standard error, not only warnings and errors\n"
    "  --window WxH             the window's size (540x960)\n"
    "  --fullscreen             start in full screen (F11 or Alt+Enter switches)\n"
    "  --font PATTERN           a fontconfig pattern for the texts\n"
    "  --assets DIR             look for the game's files here first\n"
    "  --scene NAME             start on another scene than \"lobby\"\n"
    "  --level N                with --scene game: play level N of the collection (1 is the first)\n"
    "  --frames N               quit after N frames\n"
    "  --screenshot FILE        save frame 1 (or --screenshot-frame N) as a PNG and quit\n"
    "  --screenshot-on-signal FILE  save a PNG of the next frame on SIGUSR1\n"
    "  --timings                print start-up times and each frame's CPU time on quitting\n"
    "  --record FILE            record the first level played (with --trace: print its end)\n"
    "  --replay FILE            play a recorded level back, print its final board and end, quit\n"
    "  --ads fill|no-fill|fail  how the local advert stand-ins answer\n"
    "  --ad-unit-id ID, --rewarded-game-id ID  the advert units' identifiers\n"
    "  --store ask|fail|buy|cancel  how the local store stand-in answers a coin purchase\n"
    "  --social ask|login|cancel|fail|down  how the local social network stand-in answers a login\n"
    "  --pointer-hand           a hand follows the mouse pointer (for recording the game)\n"
    "  --hint-seconds N         idle seconds before the board hints a move (10; 1 to 600)\n"
    "  --shop-steps STEPS       with --dev: play the shop from the start (booster:hammer,buy,...)\n"
    "  --editor                 open the level editor\n"
    "  --editor-dir DIR         the folder whose collection the editor edits (the game's own files)\n"
    "  --help                   this text\n"
    "  --version                the game's version\n"
    "Values go as \"--option value\" or \"--option=value\".\n";

int Refuse(const std::string& message) {
    return teatime::RefuseUsage("teatime", message, kHelp);
}

double CpuMilliseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::int64_t UnixNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    using namespace teatime;
    std::string error;
    SettingsParseOptions parse;
    parse.switches = {"dev",   "editor", "fullscreen", "pointer-hand", "timings", "trace",
                      "verbose", "help",   "version"};
    // The services' own options: the advert stand-ins' fill and the identifiers of the two units, the
    // store stand-in's answer; and the shop's steps for pictures of its windows.
    parse.values = std::vector<std::string>{"window",
                                            "font",
                                            "assets",
                                            "scene",
                                            "level",
                                            "frames",
                                            "record",
                                            "replay",
                                            "screenshot",
                                            "screenshot-frame",
                                            "screenshot-on-signal",
                                            "ads",
                                            "ad-unit-id",
                                            "rewarded-game-id",
                                            "store",
                                            "social",
                                            "shop-steps",
                                            "editor-dir",
                                            "hint-seconds"};
    parse.max_positional = 0;
    std::optional<Settings> settings = ParseSettings(argc, argv, &error, parse);
    if (!settings) {
        return Refuse(error);
    }
    if (const std::optional<int> answered =
            teatime::AnswerHelpOrVersion(*settings, "teatime", kHelp, TEATIME_VERSION)) {
        return *answered;
    }

    // A recorded level, read before anything opens so that a bad file costs nothing.
    const std::optional<std::string> record_file = settings->Value("record");
    std::optional<level_replay> replay;
    if (auto file = settings->Value("replay")) {
        if (record_file) {
            return Refuse("--record and --replay cannot be used together");
        }
        if (settings->Value("scene")) {
            return Refuse("--replay opens the game scene itself; leave out --scene");
        }
        replay = level_replay::Load(*file, error);
        if (!replay) {
            return Refuse(error);
        }
    }
    const bool editing = settings->Has("editor");
    if (editing && (replay || record_file || settings->Value("scene"))) {
        return Refuse("--editor opens the editor scene itself; leave out --scene, --record and --replay");
    }
    if (settings->Value("editor-dir") && !editing) {
        return Refuse("--editor-dir goes with --editor");
    }
    if (settings->Has("trace") && !record_file) {
        return Refuse("--trace goes with --record (a replay always prints its end)");
    }

    sdl::SdlBackendOptions window;
    if (auto size = settings->Value("window")) {
        const auto x = size->find('x');
        const auto w = x == std::string::npos ? std::nullopt : WholeNumber(size->substr(0, x), 100, 16384);
        const auto h = x == std::string::npos ? std::nullopt : WholeNumber(size->substr(x + 1), 100, 16384);
        if (!w || !h) {
            return Refuse("--window needs a size such as 540x960, not \"" + *size + "\"");
        }
        window.window_width = static_cast<int>(*w);
        window.window_height = static_cast<int>(*h);
    }
    window.fullscreen = settings->Has("fullscreen");
    if (auto font = settings->Value("font")) {
        window.font = *font;
    }
    std::optional<std::int64_t> last_frame;
    std::optional<std::int64_t> screenshot_frame;
    std::optional<std::int64_t> level_number;
    std::optional<std::int64_t> hint_seconds;
    if (!settings->Number("frames", 1, 100000000, last_frame, &error) ||
        !settings->Number("screenshot-frame", 1, 100000000, screenshot_frame, &error) ||
        !settings->Number("level", 1, 1000000, level_number, &error) ||
        !settings->Number("hint-seconds", 1, 600, hint_seconds, &error)) {
        return Refuse(error);
    }
    if (level_number && settings->Value("scene").value_or("") != "game") {
        return Refuse("--level goes with --scene game");
    }
    const std::optional<std::string> screenshot = settings->Value("screenshot");
    if (screenshot_frame && !screenshot) {
        return Refuse("--screenshot-frame goes with --screenshot FILE");
    }
    if (screenshot && !screenshot_frame) {
        screenshot_frame = 1;
    }
    const std::optional<std::string> signal_screenshot = settings->Value("screenshot-on-signal");
    // Before the window opens: whoever waits for the window may ask for a picture at once, while the
    // first scene is still loading, and the signal must not end the game then.
    if (signal_screenshot) {
        std::signal(SIGUSR1, OnScreenshotSignal);
    }
    const bool timings = settings->Has("timings");
    if (record_file || replay) {
        // The headless backend's frame step, and for a recording its screen: a recording means the same in
        // every window. A replay lays the level out for its own window and places the recorded pointer there.
        if (record_file) {
            window.fixed_screen = level_replay::kRecordedScreen;
        }
        window.fixed_step = true;
        window.follow_focus = false;
    }

    // The player's folder and the log file in it.
    const std::optional<std::filesystem::path> data_dir =
        files::PreparePersistentDir(settings->data_dir, ProcessEnvironment(), &error);
    if (!data_dir) {
        return Refuse("no data folder: " + error);
    }
    // The game's log: every line of the engine and its components, the window's and the stored files'
    // lines go to the log file; standard error takes the warnings and errors (all lines with --verbose).
    DebugLog log;
    log.AddSink(std::make_shared<StderrSink>(),
                settings->Has("verbose") ? LogSeverity::debug : LogSeverity::warning);
    log.AddSink(std::make_shared<FileSink>(*data_dir / "teatime.log"));

    // The game's own files: a folder given on the command line, else those of the installation this
    // program belongs to, or of the build it was made in.
    files::ResourceLoader resources;
    if (auto assets = settings->Value("assets")) {
        resources.AddRoot(*assets);
    }
    for (auto& root : files::GameFileRoots(files::RunningProgram(), TEATIME_INSTALLED_DATA_DIR,
                                           {TEATIME_ASSETS_DIR, TEATIME_GENERATED_ASSETS_DIR})) {
        resources.AddRoot(std::move(root));
    }

    window.sprites = [&resources](const std::string& name) {
        return resources.Load("sprites/" + name + ".svg");
    };
    window.sounds = [&resources](const std::string& clip) { return resources.Load(clip + ".wav"); };
    // The window logs only what it cannot do: a sprite, a sound or a font it cannot find or read.
    window.log = [&log](const std::string& line) { log.Write(line, LogSeverity::warning); };
    const std::int64_t window_asked_ns = UnixNanoseconds();
    std::unique_ptr<sdl::SdlBackend> backend = sdl::SdlBackend::Create(window, &error);
    const std::int64_t window_open_ns = UnixNanoseconds();
    if (!backend) {
        log.Write("teatime cannot open its window: " + error, LogSeverity::error);
        return 1;
    }

    // A replay plays a level of its own: the player's preferences are neither read nor written.
    PrefsStore prefs = replay ? PrefsStore() : PrefsStore(*data_dir / "prefs.txt", log.Writer());
    Device device;
    device.SetDevelopmentEnvironment(settings->dev);
    if (settings->lang) {
        device.SetLanguageOverride(*settings->lang);
    }
    Random random(settings->seed ? *settings->seed : static_cast<std::uint64_t>(UnixNanoseconds()));
    files::DataDirectories directories{*data_dir, resources.roots().front()};

    // The level editor's collection, history and bot, kept across its play-tests.
    const sim::editor_bot bot;
    std::optional<editor_session> editing_session;
    if (editing) {
        const std::filesystem::path root =
            settings->Value("editor-dir").value_or(resources.roots().front().string());
        std::optional<CollectionFolder> folder = CollectionFolder::Open(root, *data_dir / "level-backups", &error);
        if (!folder) {
            log.Write("the level editor cannot use " + root.string() + ": " + error, LogSeverity::error);
            return 2;
        }
        editing_session.emplace(std::move(folder), &bot);
    }

    Engine engine(*backend);
    if (editing_session) {
        engine.Provide(&*editing_session);
    }
    engine.Provide(&prefs);
    engine.Provide(&device);
    engine.Provide(&resources);
    engine.Provide(&directories);
    engine.Provide(&random);
    // The run's options reach the services that read them (the advert stand-ins' fill and identifiers).
    engine.Provide(&*settings);
    engine.SetLogSink(log.Writer());
    engine.SetSceneSource(
        [&resources](std::string_view name) { return resources.LoadText("scenes/" + std::string(name)); });
    RegisterGameComponents(engine);

    std::optional<level_recorder> recorder;
    if (record_file) {
        recorder.emplace(engine, random, settings->seed ? *settings->seed : Random::SeedFromClock(),
                         *record_file);
    }
    if (replay) {
        replay->Prepare(engine, random);
        backend->SetInputSource([&replay, &engine](Input& input) { replay->Feed(input, engine); });
        // The lobby's texts in the run's language, and for a level of the collection its dialogue, whose
        // window the lobby makes too.
        const bool dialogue = replay->Recorded().play.collection_index >= 0;
        std::string why;
        const std::optional<std::string> lobby = resources.LoadText("scenes/lobby");
        try {
            if (!lobby || (dialogue ? MakeLobbyDialogue(engine, SceneData::Parse("lobby", *lobby), &why) == nullptr
                                    : !MakeLobbyTexts(engine, SceneData::Parse("lobby", *lobby), &why))) {
                log.Write("the replay's texts cannot be shown: " + (lobby ? why : "no lobby scene"),
                          LogSeverity::warning);
            }
        } catch (const SceneDataError& e) {
            log.Write(std::string("the replay's texts cannot be shown: ") + e.what(), LogSeverity::warning);
        }
    }

    std::string scene = engine.SceneName();
    engine.AddEndOfFrameHook([&] {
        prefs.Flush();
        const teatime::ScreenSize screen = engine.GetScreenSize();
        device.SetScreenSize({screen.width, screen.height});
        if (engine.SceneName() != scene) {
            scene = engine.SceneName();
            backend->SceneChanged();
        }
    });

    const std::string first_scene =
        replay ? "game" : editing ? "editor" : settings->Value("scene").value_or("lobby");
    SceneError scene_error;
    // The map and a level lean on the lobby's long-lived objects (profile, progress, collection, shop,
    // timers): a run that starts on one of them makes those first, as a player's run would have. A
    // replay brings its own level and keeps the engine exactly as it was recorded.
    const bool after_lobby = !replay && (first_scene == "map" || first_scene == "game");
    bool loaded = !after_lobby || engine.LoadSceneNow("lobby", &scene_error);
    if (level_number) {
        // The level the map would have asked for.
        prefs.Set("LevelForLoad", static_cast<std::int32_t>(*level_number - 1));
    }
    loaded = loaded && engine.LoadSceneNow(first_scene, &scene_error);
    const std::int64_t scene_loaded_ns = UnixNanoseconds();
    if (!loaded) {
        log.Write("teatime cannot load the scene \"" + first_scene + "\": " + scene_error.What(),
                  LogSeverity::error);
        return 1;
    }
    scene = engine.SceneName();
    if (recorder) {
        // A run that begins on the game scene records it from its first frame.
        recorder->StartIfOnGameScene();
    }

    auto save_screenshot = [&](const std::string& path) {
        std::string why;
        if (!backend->SaveScreenshot(path, &why)) {
            log.Write("screenshot " + path + " failed: " + why, LogSeverity::error);
            return false;
        }
        return true;
    };

    int status = 0;
    // Per frame: CPU time of the whole process (with a software renderer this includes the drawing
    // that a graphics card would do) and of the main thread alone.
    std::vector<std::pair<double, double>> frame_cpu_ms;
    std::int64_t first_frame_ns = 0;
    bool end_printed = false;
    // After a replay's end the result window stays up a moment before the game quits.
    std::optional<std::uint64_t> quit_at_frame;
    constexpr std::uint64_t kFramesAfterReplay = 45;
    while (!engine.QuitRequested()) {
        const double process_before = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread_before = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        engine.Step();
        const double process_after = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread_after = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        if (first_frame_ns == 0) {
            first_frame_ns = UnixNanoseconds();
        }
        if (timings) {
            frame_cpu_ms.emplace_back(process_after - process_before, thread_after - thread_before);
        }
        const auto frame = static_cast<long>(engine.FrameCount());
        if (g_screenshot_wanted != 0) {
            g_screenshot_wanted = 0;
            save_screenshot(*signal_screenshot);
        }
        if (screenshot && frame == *screenshot_frame) {
            status = save_screenshot(*screenshot) ? 0 : 1;
            break;
        }
        if (last_frame && frame >= *last_frame) {
            break;
        }
        if (replay && !end_printed && replay->Over(engine)) {
            end_printed = true;
            std::fputs(replay->EndLines(engine).c_str(), stdout);
            std::fflush(stdout);
            quit_at_frame = engine.FrameCount() + kFramesAfterReplay;
        }
        if (recorder && recorder->Finished() && !end_printed) {
            end_printed = true;
            if (settings->Has("trace")) {
                std::fputs(recorder->EndLines().c_str(), stdout);
                std::fflush(stdout);
            }
        }
        if (quit_at_frame && engine.FrameCount() >= *quit_at_frame) {
            break;
        }
    }
    prefs.Flush();
    if (recorder) {
        std::string why;
        if (!recorder->Finish(why)) {
            log.Write("the recording cannot be written: " + why);
            std::fprintf(stderr, "teatime: the recording cannot be written: %s\n", why.c_str());
            status = 1;
        }
    }

    if (timings) {
        std::printf("window_asked_unix_ns=%lld\nwindow_open_unix_ns=%lld\nscene_loaded_unix_ns=%lld\n"
                    "first_frame_unix_ns=%lld\n",
                    static_cast<long long>(window_asked_ns), static_cast<long long>(window_open_ns),
                    static_cast<long long>(scene_loaded_ns), static_cast<long long>(first_frame_ns));
        for (const auto& [process, thread] : frame_cpu_ms) {
            std::printf("frame_cpu_ms=%.3f\nframe_main_thread_ms=%.3f\n", process, thread);
        }
        std::printf("frames_drawn=%llu\n", static_cast<unsigned long long>(backend->frames_drawn()));
    }
    return status;
}
