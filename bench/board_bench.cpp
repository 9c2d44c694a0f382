// The board's cost per frame while it fills (the model alone), of the settling frame and of one line search
// on the game's own 9 x 9 level.
// Every benchmark also reports the heap allocations made per iteration, counted by a global operator new.

#include "board/board_model.h"
#include "board/game_logic.h"
#include "board/line_search.h"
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

// The board model of a 9 x 9 level without a scene, dealt and settled.
class Model : private board_model_events {
  public:
    Model() : random_(11) {
        LevelSave level;
        level.field = Grid2D<CellType>(9, 9, CellType::open);
        level.elements = Grid2D<int32_t>(9, 9, 0);
        level.max_types = 5;
        model_.Reset(level, random_);
        model_.DealLevel(level);
        model_.SetState(TurnState::filling);
        while (!model_.Collapse()) {
        }
    }
    board_model& model() { return model_; }

  private:
    void ElementAdded(const FieldElement&, GridPos, bool, bool) override {}
    void ElementRemoved(const FieldElement&) override {}
    void ElementStepped(const FieldElement&, GridPos) override {}
    void ElementLanded(const FieldElement&, GridPos) override {}

    Random random_;
    board_model model_{*this};
};

// A frame in "filling" while an element falls and nothing else changed since the last frame: the drop-in
// row, the settling pass (which finds no marked cell) and the step of the move in flight.
void BM_FillingFrame(benchmark::State& state) {
    Model board;
    board_model& model = board.model();
    // The move never ends: its steps wait longer than the benchmark runs.
    model.SetMoveTiming(MoveTiming{5, 1.0e9f});
    model.RemoveElement(GridPos{4, 0});
    model.BeginFrame();
    model.SettleFrame();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        model.BeginFrame();
        model.SettleFrame();
        model.StepMoves(1.0f / 60.0f);
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillingFrame);

// A settling pass after one cell changed: the element in the middle of the bottom row replaced (its column
// and the two beside it are looked at again).
void BM_PassAfterAChange(benchmark::State& state) {
    Model board;
    board_model& model = board.model();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        const int32_t type = model.Cell(GridPos{4, 0}).element->type;
        model.RemoveElement(GridPos{4, 0});
        model.AddElement(GridPos{4, 0}, type, bonus_code::none, false, false);
        benchmark::DoNotOptimize(model.Collapse());
    }
    state.counters["allocs_per_pass"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PassAfterAChange);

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

// One line search over the whole 9 x 9 board, as setup runs it (the settling frame searches only the rows
// and columns written since the last search).
void BM_CheckDoubles(benchmark::State& state) {
    Level level;
    const BoardCells& cells = level.board().Cells();
    line_search search;
    LineGroups groups;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        search.Find(cells, groups);
        benchmark::DoNotOptimize(groups.size());
    }
    state.counters["allocs_per_search"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckDoubles);

} // namespace
} // namespace teatime

BENCHMARK_MAIN();
