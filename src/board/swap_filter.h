#pragma once

// What may hold the player to one move on the board: the tutorial's forced moves. While the board has a
// filter, only the cells it takes can be selected, only the swap it takes is made, and the boosters'
// commands (the free swap, the hammer, the black cookie) are refused. The filter is told when a swap
// of the player's has stayed on the board.

#include "board/level_records.h"
#include "platform/scene/component.h"

namespace teatime {

class swap_filter : public Component {
  public:
    // The element of cell `at` may be picked.
    virtual bool TakesCell(GridPos at) const = 0;
    // The elements of `a` and `b` may be swapped.
    virtual bool TakesSwap(GridPos a, GridPos b) const = 0;
    // A swap has stayed (it made a line, or set off a pair of bonuses): its slide is over and the board
    // settles. A swap that made no line and went back is not told.
    virtual void SwapMade() = 0;
};

} // namespace teatime
