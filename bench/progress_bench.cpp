// The progress file on the player's disk: how long a save (encode, write, flush, rename, flush the
// folder) and a load take for a long map, and the start-up crediting of the lives timer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "progress/map_progress_file.h"
#include "progress/timer.h"

namespace {

using namespace teatime;

Map LongMap(int levels) {
    Map map;
    for (int i = 0; i < levels; ++i) {
        map.datas.push_back(MapData{i, i % 4, 1000 + 37 * i, false});
    }
    for (int i = 0; i < 40; ++i) {
        map.coins.push_back(MapCoin{5 + i % 20, 1.5f * static_cast<float>(i), -3.25f});
    }
    return map;
}

std::filesystem::path BenchFolder() {
    std::random_device seed;
    auto folder = std::filesystem::temp_directory_path() / ("teatime-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

void SaveMapProgressFile(benchmark::State& state) {
    const auto folder = BenchFolder();
    const Map map = LongMap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(SaveMapProgress(folder / "save.sav", map, &error));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(folder / "save.sav"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveMapProgressFile)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void LoadMapProgressFile(benchmark::State& state) {
    const auto folder = BenchFolder();
    SaveMapProgress(folder / "save.sav", LongMap(static_cast<int>(state.range(0))), nullptr);
    for (auto _ : state) {
        Map map = LoadMapProgress(folder / "save.sav");
        benchmark::DoNotOptimize(map.datas.data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadMapProgressFile)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A device that stayed up for weeks with the game closed: the credit is one division, not a loop.
void CreditLivesAfterWeeks(benchmark::State& state) {
    const TimeSpan away = std::chrono::hours(24 * 24);
    const TimeSpan period = std::chrono::minutes(30);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CreditLives(away, period));
    }
}
BENCHMARK(CreditLivesAfterWeeks);

} // namespace

BENCHMARK_MAIN();
