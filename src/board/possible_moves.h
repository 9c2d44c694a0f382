#pragma once

// The search for a move the player still has: a fixed catalogue of local patterns tried around every
// element. It works on the cells alone, so the board, the hint and the benchmarks share it.

#include "board/board_records.h"

#include <optional>
#include <vector>

namespace teatime {

// One move found: the element of `type` at `moved_els` is to be moved; `static_els` stay and complete
// the pattern (two for a line, one for a bonus pair). Neither the direction nor the partner is kept.
struct PossibleMove {
    int32_t type = 0;
    std::vector<GridPos> static_els;
    GridPos moved_els;
};

// `MovePossible`: the cell at `pos` is on the board, open or ice, holds an element, and that element is
// any element (`move`), of type `et`, or of bonus type `bt`. -1 for `et` or `bt` matches nothing.
bool MovePossible(const BoardCells& cells, GridPos pos, int32_t et, bool move, int32_t bt);

// `CheckPosibleTurn`: the move of the element of type `et` at `p`, by the first rule that holds: a colour
// bomb next to a movable element it goes off with (anything of a colour or any bonus: a box or a fruit
// swapped with it is an ordinary swap, undone unless it makes a line), a bonus next to a bonus of its own
// kind, then the sixteen line patterns. Empty when the element has no move, and always when its own cell
// cannot be swapped (a wood box holds a bonus as fast as a plain element).
std::optional<PossibleMove> CheckPosibleTurn(const BoardCells& cells, GridPos p, int32_t et);

// Every element's move, column by column (boxes and fruit are never the moved element), at most one
// per element; `found` is emptied first.
void FindPossibleMoves(const BoardCells& cells, std::vector<PossibleMove>& found);

// Whether FindPossibleMoves would find any move: the search stops at the first.
bool HasPossibleMove(const BoardCells& cells);

} // namespace teatime
