#pragma once

// Small boards written as ASCII grids, top row first. Each cell is one token: a cell-type letter
// followed by an element character, or a lone element character for an open cell.
//   cell types: o open, x hole, i ice, w wood box, W wood box over ice, c cookie, b blot
//   elements:   . none, 1-6 colours, * colour bomb, B carton box, K cake box, C cherry, A apple
// Example: {"1 2 x.", "i3 w4 5"} is a 3 by 2 board whose top-right cell is a hole.

#include "board/board_records.h"

#include <string>
#include <vector>

namespace teatime::test {

LevelSave MakeLevel(const std::vector<std::string>& rows, int32_t max_types = 6);

// The cells of a level as live records, elements of the preset types (no views).
BoardCells MakeCells(const std::vector<std::string>& rows);

// One character per cell of the board's element types, top row first, in the fixture's notation
// ('.' for an empty cell); for comparing whole boards in failure messages.
std::vector<std::string> ElementRows(const BoardCells& cells);

// The whole board in the fixture's own notation, one token of cell letter and element per cell.
std::vector<std::string> BoardRows(const BoardCells& cells);

} // namespace teatime::test
