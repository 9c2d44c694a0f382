// The map scene with a collection of 200 levels, headless and drawing included: building the scene
// (load and the first frame, which lays out the map), one frame while a finger scrolls it, one idle
// frame with its heap allocations, and for comparison one idle frame of the level screen.
//
//   build/bench/teatime-bench-map

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "counting_new.h"
#include "game/register.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/files/data_directories.h"
#include "platform/files/resource_loader.h"
#include "platform/prefs/prefs_store.h"
#include "progress/loading_manager.h"

namespace teatime {
namespace {

constexpr int kLevels = 200;

// The shipped lobby with its long-lived objects, a collection grown to 200 levels and a player who
// has won 120 of them; player files in a folder of its own.
class MapWorld {
  public:
    MapWorld() : backend_({1080, 1920}), engine_(backend_) {
        folder_ = std::filesystem::temp_directory_path() / ("teatime-map-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        dirs_ = files::DataDirectories{folder_, folder_};
        device_ = std::make_unique<Device>([](std::string_view) { return std::optional<std::string>(); });
        prefs_.Set("FirstSesion", 1);
        prefs_.Set("MapPoint", 120);
        engine_.Provide(&prefs_);
        engine_.Provide(&dirs_);
        engine_.Provide(device_.get());
        engine_.Provide(&resources_);
        engine_.SetLogSink([](std::string_view) {});
        engine_.SetSceneSource([this](std::string_view name) { return resources_.LoadText("scenes/" + std::string(name) + ".json"); });
        RegisterGameComponents(engine_);
        engine_.LoadSceneNow("lobby");
        engine_.RunFrames(2);
        loading_manager* lm = engine_.FindObjectOfType<loading_manager>(true);
        const LevelSave first = lm->all_levels.levels.at(0);
        lm->all_levels.levels.resize(kLevels, first);
        lm->map_data.datas.clear();
        for (int i = 0; i <= 120; ++i) {
            lm->map_data.datas.push_back(MapData{i, i < 120 ? 1 + i % 3 : 0, 100, true});
        }
    }
    ~MapWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Engine& engine() { return engine_; }
    HeadlessBackend& backend() { return backend_; }

    // Loads the map and runs its first frame; with the event check's window closed again.
    void OpenMap() {
        engine_.LoadSceneNow("map");
        engine_.Step();
    }

  private:
    HeadlessBackend backend_;
    Engine engine_;
    std::filesystem::path folder_;
    PrefsStore prefs_;
    files::DataDirectories dirs_;
    std::unique_ptr<Device> device_;
    files::ResourceLoader resources_{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
};

void BM_BuildMapOf200Levels(benchmark::State& state) {
    MapWorld world;
    for (auto _ : state) {
        world.OpenMap();
    }
    state.counters["nodes"] = kLevels;
}
BENCHMARK(BM_BuildMapOf200Levels)->Unit(benchmark::kMillisecond);

void CloseWindow(MapWorld& world) {
    world.engine().RunFrames(15);
    world.engine().SendMessage(world.engine().Find("canvas"), "CloseLevelInfo");
    world.engine().RunFrames(15);
}

void BM_MapFrameWhileScrolling(benchmark::State& state) {
    MapWorld world;
    world.OpenMap();
    CloseWindow(world);
    world.backend().MouseDown({540, 400});
    world.engine().Step();
    float y = 400;
    float step = 6;
    for (auto _ : state) {
        y += step;
        if (y > 1500 || y < 400) {
            step = -step;
        }
        world.backend().MouseMove({540, y});
        world.engine().Step();
    }
}
BENCHMARK(BM_MapFrameWhileScrolling)->Unit(benchmark::kMicrosecond);

// Idle frames of whatever scene the world shows, with their heap allocations.
void RunIdleFrames(benchmark::State& state, MapWorld& world) {
    const long long before = g_allocations.load();
    for (auto _ : state) {
        world.engine().Step();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["items_drawn"] = static_cast<double>(world.engine().LastDrawList().items.size());
}

void BM_MapFrameIdle(benchmark::State& state) {
    MapWorld world;
    world.OpenMap();
    CloseWindow(world);
    world.engine().RunFrames(60);
    RunIdleFrames(state, world);
}
BENCHMARK(BM_MapFrameIdle)->Unit(benchmark::kMicrosecond);

// The level screen of the shipped first level, waiting for the player's move.
void BM_LevelScreenFrameIdle(benchmark::State& state) {
    MapWorld world;
    world.engine().LoadSceneNow("game");
    world.engine().RunFrames(300);
    RunIdleFrames(state, world);
}
BENCHMARK(BM_LevelScreenFrameIdle)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace teatime
BENCHMARK_MAIN();
