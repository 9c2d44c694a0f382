// Decode and encode of a large level collection, against the cost of one pass over its bytes.
//
// The collection is 1,000 levels of 9 x 9 boards; TEATIME_NRBF_BENCH_FILE names a collection file
// to use instead (bench/nrbf-vs-mono passes the one it times the Mono peer on).

#include "board/level_file.h"
#include "platform/files/atomic_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

namespace {

using namespace teatime;

AllLevels MakeCollection() {
    std::mt19937 random(7);
    AllLevels levels;
    for (int32_t n = 0; n < 1000; ++n) {
        LevelSave level;
        level.level_name = n;
        level.field = Grid2D<CellType>(9, 9);
        level.elements = Grid2D<int32_t>(9, 9);
        for (size_t i = 0; i < 81; ++i) {
            level.field.cells[i] = static_cast<CellType>(random() % 7);
            level.elements.cells[i] = static_cast<int32_t>(random() % 7);
        }
        level.max_types = 5;
        level.goal_score = 5000;
        level.steps = 30;
        level.one_star_score = 1000;
        level.two_star_score = 2000;
        level.three_star_score = 3000;
        levels.levels.push_back(std::move(level));
    }
    return levels;
}

const std::vector<std::byte>& Stream() {
    static const std::vector<std::byte> bytes = [] {
        if (const char* path = std::getenv("TEATIME_NRBF_BENCH_FILE")) {
            auto file = files::ReadAll(path);
            if (!file) {
                std::cerr << path << ": cannot read\n";
                std::exit(1);
            }
            return *file;
        }
        return EncodeLevels(MakeCollection());
    }();
    return bytes;
}

const AllLevels& Collection() {
    static const AllLevels levels = [] {
        auto decoded = DecodeLevels(Stream());
        if (!decoded) {
            std::cerr << "the collection does not decode: " << decoded.error().Describe() << "\n";
            std::exit(1);
        }
        return std::move(decoded).value();
    }();
    return levels;
}

void BM_DecodeLevels(benchmark::State& state) {
    const auto& bytes = Stream();
    for (auto _ : state) {
        auto levels = DecodeLevels(bytes);
        benchmark::DoNotOptimize(levels->levels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLevels)->Unit(benchmark::kMillisecond);

void BM_ReadGraph(benchmark::State& state) {
    const auto& bytes = Stream();
    for (auto _ : state) {
        auto document = nrbf::Read(bytes);
        benchmark::DoNotOptimize(document->objects.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadGraph)->Unit(benchmark::kMillisecond);

void BM_EncodeLevels(benchmark::State& state) {
    const AllLevels& levels = Collection();
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = EncodeLevels(levels);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeLevels)->Unit(benchmark::kMillisecond);

// The floor: every byte looked at once, as a checksum that the compiler cannot skip.
void BM_OnePassOverBytes(benchmark::State& state) {
    const auto& bytes = Stream();
    for (auto _ : state) {
        uint32_t hash = 2166136261u;
        for (std::byte b : bytes) {
            hash = (hash ^ static_cast<uint8_t>(b)) * 16777619u;
        }
        benchmark::DoNotOptimize(hash);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OnePassOverBytes)->Unit(benchmark::kMillisecond);

// A copy of the bytes, the floor of any writer.
void BM_CopyBytes(benchmark::State& state) {
    const auto& bytes = Stream();
    std::vector<std::byte> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
