#pragma once

// board_trace: a watcher of what happens on the board, for the simulator's event trace and for tests.
// The board looks it up on the engine's service registry; with none provided every call site is a
// single null check.

#include "audio/audio_type.h"
#include "board/board_records.h"
#include "board/level_booster.h"
#include "board/line_search.h"

#include <vector>

namespace teatime {

class board_trace {
  public:
    virtual ~board_trace() = default;

    // A swap task starts moving the elements of two cells (the swap back of a move that made no line too).
    virtual void Swap(GridPos from, GridPos to) = 0;
    // A group found by a search that removes it, positions in the group's order.
    virtual void Group(const LineGroup& cells) = 0;
    // An element killed by a clear, with the bonus it carried.
    virtual void Destroyed(GridPos at, int32_t type, int32_t bonus_type) = 0;
    virtual void CellChanged(GridPos at, CellType type) = 0;
    virtual void BonusPlaced(GridPos at, int32_t type, int32_t bonus_type) = 0;
    // A bonus goes off from its cell with the effect of `bonus_type`.
    virtual void Fired(GridPos at, int32_t bonus_type) = 0;
    virtual void Goal(GoalType goal, int32_t count) = 0;
    virtual void Sound(AudioType sound) = 0;
    // The turn sound of the combo wave `combo`.
    virtual void TurnSound(int32_t combo) = 0;
    // A booster of the bar acts, before anything it causes: its target cells (none for the mix; both
    // cells of a free swap) and the steps left, which a booster never spends.
    virtual void Booster(LevelBooster kind, const std::vector<GridPos>& cells, int32_t steps_left) = 0;
};

} // namespace teatime
