// The search for a possible move, run once per settled board and once per hint: its cost on full
// boards of the game's sizes, and the heap allocations it makes per search.

#include "board/board_records.h"
#include "board/possible_moves.h"
#include "platform/random/random.h"

#include "counting_new.h"

#include <benchmark/benchmark.h>


namespace teatime {
namespace {

// A full board of `colours` random colours; a few colours give many moves, six give few.
BoardCells RandomBoard(int size, int colours) {
    Random random(5);
    BoardCells cells(size, size);
    for (int x = 0; x < size; ++x) {
        for (int y = 0; y < size; ++y) {
            FieldCell& c = cells.at(x, y);
            c.x = x;
            c.y = y;
            c.element = std::make_shared<FieldElement>();
            c.element->type = random.Range(1, colours + 1);
        }
    }
    return cells;
}

void BM_FindPossibleMoves(benchmark::State& state) {
    const BoardCells cells = RandomBoard(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<PossibleMove> found;
    FindPossibleMoves(cells, found);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        FindPossibleMoves(cells, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["moves"] = static_cast<double>(found.size());
    state.counters["allocs/search"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindPossibleMoves)->Args({9, 5})->Args({9, 6})->Args({12, 4});

} // namespace
} // namespace teatime

BENCHMARK_MAIN();
