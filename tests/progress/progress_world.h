#pragma once

// A headless game for the progress tests: a preferences file and a data folder of its own, a
// device whose uptime clock the test sets, and a lobby scene with the long-lived objects. Each
// Run() is one start of the game on the same data, as a player would see across launches.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/register.h"
#include "platform/device/device.h"
#include "platform/files/data_directories.h"
#include "platform/files/resource_loader.h"
#include "platform/prefs/prefs_store.h"
#include "platform/settings/settings.h"
#include "progress/loading_manager.h"
#include "progress/main_timer.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

namespace teatime::testing {

// The timer list of the tests: lives every 30 minutes, a wood box every 60.
inline constexpr const char* kTestTimers = R"([
    {"type": "lifes", "waiting_minutes": 30},
    {"type": "wood_boxes", "waiting_minutes": 60, "unlock_on_start": true}
])";

class ProgressGame {
  public:
    testing::TempFolder folder;
    int64_t uptime_ms = 10'000'000;
    std::string timers_json = kTestTimers;
    // Extra scene objects for the lobby scene, as JSON object texts joined by commas.
    std::string extra_objects;
    // Clips of the lobby scene, as the text of a JSON object; the loading object's animation plays them.
    std::string clips;
    // The lobby to load instead of the test's own (the shipped scene file).
    std::optional<std::filesystem::path> lobby_file;
    // Runs on each new engine before the lobby loads: the test's own component types.
    std::function<void(Engine&)> before_load;
    // The screen of every start.
    ScreenSize screen{1080, 1920};

    // Values in the preferences file before the next start, as a previous run would have left them.
    void Seed(const std::map<std::string, int32_t>& values) {
        End();
        PrefsStore seeded(folder / "prefs.txt");
        for (const auto& [key, value] : values) {
            seeded.Set(key, value);
        }
        seeded.Flush();
    }

    // One start of the game: a fresh engine and store opened on the same files.
    void Run() {
        End();
        world = std::make_unique<HeadlessWorld>(screen);
        prefs = std::make_unique<PrefsStore>(folder / "prefs.txt");
        dirs = files::DataDirectories{folder.path(), folder.path()};
        device = std::make_unique<Device>([](std::string_view) { return std::optional<std::string>(); });
        device->SetUptimeClock([this] { return uptime_ms; });
        world->engine.Provide(prefs.get());
        world->engine.Provide(&dirs);
        world->engine.Provide(device.get());
        RegisterGameComponents(world->engine);
        if (before_load) {
            before_load(world->engine);
        }
        world->AddSceneText("map", R"({"objects": [{"name": "map_root"}]})");
        world->AddSceneText("game", R"({"objects": [{"name": "game_root"}]})");
        if (lobby_file) {
            world->LoadSceneFile("lobby", *lobby_file);
        } else {
            world->LoadSceneText("lobby", LobbyText());
        }
    }

    // The game closes: what is in the store reaches its file.
    void End() {
        if (prefs) {
            prefs->Flush();
        }
        world.reset();
        prefs.reset();
    }

    ~ProgressGame() { End(); }

    std::string LobbyText() const {
        std::string animation;
        std::string clip_names;
        if (!clips.empty()) {
            for (const char* name : {"intro", "loading_open", "loading_close"}) {
                if (clips.find(std::string("\"") + name + "\"") != std::string::npos) {
                    clip_names += std::string(clip_names.empty() ? "" : ", ") + "\"" + name + "\"";
                }
            }
            animation = R"(, {"type": "animation", "clips": [)" + clip_names + "]}";
        }
        std::string objects =
            R"({"name": "loading", "components": [{"type": "loading_manager"})" + animation + "],";
        objects += R"(
            "children": [{"name": "buttons", "children": [{"name": "play"}, {"name": "connect"},
                          {"name": "logo", "active": false}]}]},
            {"name": "timers", "components": [{"type": "main_timer", "timers": )" +
                   timers_json + "}]}";
        if (!extra_objects.empty()) {
            objects += "," + extra_objects;
        }
        std::string scene = R"({"objects": [)" + objects + "]";
        if (!clips.empty()) {
            scene += R"(, "clips": )" + clips;
        }
        return scene + "}";
    }

    loading_manager& manager() const { return *world->engine.FindObjectOfType<loading_manager>(true); }
    main_timer& timers() const { return *world->engine.FindObjectOfType<main_timer>(true); }
    PrefsStore& store() const { return *prefs; }

    std::unique_ptr<HeadlessWorld> world;
    std::unique_ptr<PrefsStore> prefs;
    files::DataDirectories dirs;
    std::unique_ptr<Device> device;
};

// The game on its shipped scenes: the lobby, then the map, with the game's files and the run's
// settings (what the command line would give) handed to every start.
class ShippedGame {
  public:
    ProgressGame game;
    Settings run;
    files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};

    // One start in the shipped lobby, a couple of frames in.
    void Start() {
        game.before_load = [this](Engine& engine) {
            engine.Provide(&resources);
            engine.Provide(&run);
        };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        game.Run();
        game.world->RunFrames(2);
    }
    void OpenMap() {
        game.world->LoadSceneFile("map", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "map.json");
        game.world->RunFrames(3);
    }
};

} // namespace teatime::testing
