#pragma once

// Where a keyboard cursor goes on a grid of cells, some of which it cannot stand on (the board's holes):
// a step passes over such cells to the next one it can stand on in that direction, and stays where it
// is when there is none.

#include <cstdint>
#include <functional>

#include "board/level_records.h"
#include "keyboard/key_bindings.h"

namespace teatime {

struct CursorGrid {
    int32_t width = 0;
    int32_t height = 0;
    // Whether the cursor may stand on a cell of the grid.
    std::function<bool(GridPos)> stands;
};

GridPos MoveCursor(const CursorGrid& grid, GridPos from, KeyStep step);
// The first place of the cursor: of the cells `preferred` takes, the one nearest the grid's centre; when
// it takes none, the cell nearest the centre. {-1, -1} on a grid without a cell to stand on.
GridPos CursorStart(const CursorGrid& grid, const std::function<bool(GridPos)>& preferred);

} // namespace teatime
