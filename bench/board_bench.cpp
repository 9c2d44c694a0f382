// The board's cost per frame while it fills, and of one line search, on the game's own 9 x 9 level.
// Every benchmark also reports the heap allocations made per iteration, counted by a global operator new.

#include "board/element_visual.h"
#include "board/game_logic.h"
#include "game/register.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/random/random.h"

#include "counting_new.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace teatime {
namespace {

// The "game" scene with its first level, played to the player's first turn.
class Level {
  public:
    Level() : engine_(backend_), resources_({TEATIME_ASSETS_DIR}), random_(11) {
        engine_.Provide<files::ResourceLoader>(&resources_);
        engine_.Provide<Random>(&random_);
        RegisterGameComponents(engine_);
        engine_.SetSceneSource(
            [this](std::string_view name) { return resources_.LoadText("scenes/" + std::string(name)); });
        if (!engine_.LoadSceneNow("game")) {
            std::abort();
        }
        board_ = engine_.FindObjectOfType<game_logic>();
        if (board_ == nullptr ||
            !engine_.RunUntil([&] { return board_->State() == TurnState::wait_turn; }, 3000)) {
            std::abort();
        }
    }
    game_logic& board() { return *board_; }

  private:
    HeadlessBackend backend_;
    Engine engine_;
    files::ResourceLoader resources_;
    Random random_;
    game_logic* board_ = nullptr;
};

// A frame in "filling" while something still moves: new elements at the top, one gravity pass over the
// whole board, no settling checks.
void BM_FillingFrame(benchmark::State& state) {
    Level level;
    game_logic& board = level.board();
    board.SetState(TurnState::filling);
    board.Cell(0, 0).element->motion.moving = true; // one element on its way keeps the board unsettled
    const long long before = g_allocations.load();
    for (auto _ : state) {
        board.Update();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillingFrame);

// The frame in "filling" that finds the board at rest and runs the settled-board checks.
void BM_SettlingFrame(benchmark::State& state) {
    Level level;
    game_logic& board = level.board();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        board.SetState(TurnState::filling);
        board.Update();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettlingFrame);

// One line search over the 9 x 9 board, as setup and every settling run it.
void BM_CheckDoubles(benchmark::State& state) {
    Level level;
    game_logic& board = level.board();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.CheckDoubles(false).size());
    }
    state.counters["allocs_per_search"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckDoubles);

} // namespace
} // namespace teatime

BENCHMARK_MAIN();
