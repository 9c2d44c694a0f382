// Simulator throughput: full greedy playouts of a 9 x 9 level with 25 steps, at the game's own frame
// rate and timings, on one core and on every core.

#include "board/level_records.h"
#include "counting_new.h"
#include "platform/engine.h"
#include "sim/bot_runs.h"
#include "sim/playout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <thread>

namespace {

using namespace teatime;

LevelSave NineByNine() {
    LevelSave l;
    l.level_name = 1;
    l.field = Grid2D<CellType>(9, 9);
    l.elements = Grid2D<int32_t>(9, 9);
    l.max_types = 5;
    // Out of reach, so that every playout spends all 25 steps.
    l.goal_score = 1000000;
    l.steps = 25;
    l.one_star_score = 1000;
    l.two_star_score = 2000;
    l.three_star_score = 3000;
    return l;
}

void BM_GreedyPlayout(benchmark::State& state) {
    const LevelSave level = NineByNine();
    uint64_t seed = 1;
    uint64_t frames = 0;
    long long allocations = 0;
    // Heap allocations frame by frame, and those of the frames in which no object was made or disposed of.
    std::vector<long long> per_frame;
    long long quiet_frames = 0;
    long long quiet_allocations = 0;
    for (auto _ : state) {
        sim::PlayoutOptions options;
        options.level = level;
        options.seed = seed++;
        options.policy = sim::Policy::greedy;
        long long last = g_allocations.load();
        uint64_t made = 0;
        uint64_t disposed = 0;
        options.after_frame = [&](const Engine& engine) {
            const long long now = g_allocations.load();
            per_frame.push_back(now - last);
            if (engine.ObjectsMade() == made && engine.ObjectsDisposed() == disposed) {
                ++quiet_frames;
                quiet_allocations += now - last;
            }
            made = engine.ObjectsMade();
            disposed = engine.ObjectsDisposed();
            // The vector's own growth is not the frame's.
            last = g_allocations.load();
        };
        const long long before = g_allocations.load();
        const sim::PlayoutResult r = sim::Play(options);
        allocations += g_allocations.load() - before;
        frames += r.frames;
        benchmark::DoNotOptimize(r.score);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["playouts_per_s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["frames_per_playout"] = static_cast<double>(frames) / n;
    state.counters["allocations_per_playout"] = static_cast<double>(allocations) / n;
    std::sort(per_frame.begin(), per_frame.end());
    if (!per_frame.empty()) {
        const auto at = [&](double q) { return static_cast<double>(per_frame[static_cast<size_t>(q * (per_frame.size() - 1))]); };
        state.counters["frame_allocations_p50"] = at(0.5);
        state.counters["frame_allocations_p99"] = at(0.99);
        state.counters["frames_allocating"] =
            static_cast<double>(per_frame.end() - std::upper_bound(per_frame.begin(), per_frame.end(), 0LL)) /
            static_cast<double>(per_frame.size());
    }
    state.counters["quiet_frames_per_playout"] = static_cast<double>(quiet_frames) / n;
    state.counters["allocations_in_quiet_frames_per_playout"] = static_cast<double>(quiet_allocations) / n;
}
BENCHMARK(BM_GreedyPlayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The bot mode as teatime-sim runs it: one thread per core, each playing its playouts on one engine.
void BM_GreedyPlayoutsAllCores(benchmark::State& state) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int runs = cores * 8;
    double seconds = 0.0;
    int64_t playouts = 0;
    for (auto _ : state) {
        const sim::RunSummary s = sim::RunMany({NineByNine()}, 1, runs, cores, sim::Policy::greedy, false);
        seconds += s.seconds;
        playouts += s.runs;
    }
    state.counters["cores"] = cores;
    state.counters["playouts_per_s"] = static_cast<double>(playouts) / seconds;
    state.counters["playouts_per_s_per_core"] = static_cast<double>(playouts) / seconds / cores;
}
BENCHMARK(BM_GreedyPlayoutsAllCores)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
