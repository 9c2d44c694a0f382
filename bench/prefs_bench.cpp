// What the preferences store costs the frame that changes a counter: encoding and strictly
// reading a player's file, and a whole flush (write, flush to disk, rename, backup).
#include "platform/prefs/prefs_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// About as many keys as a player's profile and timers hold, plus some map flags.
std::map<std::string, std::int32_t, std::less<>> PlayerValues(int keys) {
    std::map<std::string, std::int32_t, std::less<>> values;
    for (int i = 0; i < keys; ++i) {
        values["Key" + std::to_string(i)] = i * 37 - 500;
    }
    return values;
}

void BM_Encode(benchmark::State& state) {
    auto values = PlayerValues(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(teatime::PrefsStore::Encode(values));
    }
}
BENCHMARK(BM_Encode)->Arg(40)->Arg(1000);

void BM_Decode(benchmark::State& state) {
    std::string text = teatime::PrefsStore::Encode(PlayerValues(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(teatime::PrefsStore::Decode(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Decode)->Arg(40)->Arg(1000);

// A flush that writes: one changed counter in a 40-key store, on the folder given by
// TEATIME_BENCH_DIR (default /tmp), since the disk decides this figure.
void BM_FlushAfterChange(benchmark::State& state) {
    const char* base = std::getenv("TEATIME_BENCH_DIR");
    char pattern[4096];
    std::snprintf(pattern, sizeof pattern, "%s/teatime-prefs-bench-XXXXXX", base ? base : "/tmp");
    std::filesystem::path dir = mkdtemp(pattern);
    {
        teatime::PrefsStore store(dir / "prefs.txt", [](std::string_view) {});
        for (const auto& [key, value] : PlayerValues(40)) {
            store.Set(key, value);
        }
        std::int32_t coins = 0;
        for (auto _ : state) {
            store.Set("Coins", ++coins);
            if (!store.Flush()) {
                state.SkipWithError("flush failed");
                break;
            }
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlushAfterChange)->Unit(benchmark::kMicrosecond);

// The flush every frame makes when nothing changed.
void BM_FlushUnchanged(benchmark::State& state) {
    teatime::PrefsStore store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Flush());
    }
}
BENCHMARK(BM_FlushUnchanged);

} // namespace

BENCHMARK_MAIN();
