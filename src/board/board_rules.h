#pragma once

// The board's rules that depend only on the cells: what can be touched, how far an element falls,
// where it slides, when a fruit leaves, where a blot grows. Scans go column by column, bottom to top.

#include "board/board_records.h"

#include <algorithm>
#include <optional>

namespace teatime {

// Area effects take the cells whose distance from a centre lies below a radius.
namespace board_radius {
inline constexpr double neighbours = 1.1; // the cell and its four orthogonal neighbours
inline constexpr double square = 1.5;     // the 3 by 3 square
inline constexpr double wide = 2.5;       // the 5 by 5 square without its corners
} // namespace board_radius

inline bool WithinRadius(GridPos a, GridPos b, double radius) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy < radius * radius;
}

// Calls f(FieldCell&) for every cell within `radius` of `centre`, column by column. Only the square round
// the centre that can hold such a cell is looked at.
template <typename Cells, typename F>
void ForEachCellWithin(Cells& cells, GridPos centre, double radius, F&& f) {
    const auto reach = static_cast<int32_t>(radius);
    const int32_t x_end = std::min(cells.width, centre.x + reach + 1);
    const int32_t y_end = std::min(cells.height, centre.y + reach + 1);
    for (int32_t x = std::max(0, centre.x - reach); x < x_end; ++x) {
        for (int32_t y = std::max(0, centre.y - reach); y < y_end; ++y) {
            if (WithinRadius(centre, GridPos{x, y}, radius)) {
                f(cells.at(x, y));
            }
        }
    }
}

inline bool IsFruit(int32_t type) {
    return type == element_code::cherry || type == element_code::apple;
}

// `CheckCellOpen`: elements in open and ice cells can be swapped, and only these cells take new elements.
inline bool CheckCellOpen(const FieldCell& cell) {
    return cell.type == CellType::open || cell.type == CellType::ice;
}

// `CellNotEmptyAndTochable`: the cell's element may be selected for a swap.
inline bool CellNotEmptyAndTochable(const FieldCell& cell) {
    return cell.element && CheckCellOpen(cell);
}

// Same row and neighbouring columns, or same column and neighbouring rows; diagonals are not neighbours.
inline bool IsCellNeighbor(GridPos a, GridPos b) {
    const int32_t dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const int32_t dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return (dy == 0 && dx == 1) || (dx == 0 && dy == 1);
}

// Whether a swap of these two elements sets off their bonuses where they stand instead of exchanging
// them (the board's `FireSwappedBonuses`): a colour bomb with anything of a colour or with another bonus,
// or two bonuses. A box or a fruit has no colour for a colour bomb to take: that swap is an ordinary one.
inline bool FiresTogether(const FieldElement& first, const FieldElement& second) {
    if (first.bonus_type == bonus_code::colour_bomb || second.bonus_type == bonus_code::colour_bomb) {
        const FieldElement& other = first.bonus_type == bonus_code::colour_bomb ? second : first;
        return other.bonus_type != bonus_code::none || other.type < element_code::first_custom;
    }
    return first.bonus_type != bonus_code::none && second.bonus_type != bonus_code::none;
}

// Locked cells keep their element where it is.
inline bool HoldsStill(CellType type) {
    return type == CellType::wood_box || type == CellType::wood_ice || type == CellType::blot;
}

// `CanColapseTo`: how many cells an element standing right above `below` falls when it moves into it,
// 0 when it cannot. A run of holes (and blots among them) is jumped over in one move.
int32_t CanColapseTo(const BoardCells& cells, GridPos below);

// `CanFillAnother`: the empty cell will be filled from its own column, so no element should slide
// into it diagonally. A top-row cell is always fed from above.
bool CanFillAnother(const BoardCells& cells, GridPos cell);

// The move an element at rest at `from` makes now (`MoveElementDown`): straight down first, then
// diagonally to the right, then to the left. Empty when it cannot move.
std::optional<GridPos> FallDirection(const BoardCells& cells, GridPos from);

// Whether FallDirection can find a move: some cell below, straight or diagonally, holds no element. The
// settling pass asks this first of every element it looks at, most of which stand on others.
inline bool MayFall(const BoardCells& cells, GridPos from) {
    if (from.y == 0) {
        return false;
    }
    const int32_t y = from.y - 1;
    return !cells.at(from.x, y).element || (from.x + 1 < cells.width && !cells.at(from.x + 1, y).element) ||
           (from.x > 0 && !cells.at(from.x - 1, y).element);
}

// `FruitCanDrop`: a fruit in the bottom row, or above nothing but holes, may leave the board.
bool FruitCanDrop(const BoardCells& cells, GridPos at);

// A blot takes an open or ice cell that holds an element other than a fruit.
inline bool IsCapturable(const FieldCell& cell) {
    return CheckCellOpen(cell) && cell.element && !IsFruit(cell.element->type);
}

// The neighbour a blot at `blot` grows into: the first capturable neighbour in a column-by-column
// scan, so left, below, above, right. Empty when it cannot grow (`CanBlotCapture` false).
std::optional<GridPos> BlotCaptureTarget(const BoardCells& cells, GridPos blot);

} // namespace teatime
