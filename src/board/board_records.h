#pragma once

// The live records of a board in play: one FieldCell per cell, one FieldElement per element on it,
// and a Bonuse for a bonus element that is still to be placed.

#include "board/level_records.h"

#include <cstdint>
#include <memory>

namespace teatime {

// The start boosters a level begins with: the cup puts a line bonus on the board, the teapot a bomb, the
// cookie a colour bomb.
struct LevelBoosters {
    bool cup = false;
    bool teapot = false;
    bool cookie = false;

    bool operator==(const LevelBoosters&) const = default;
};

// An element's move from cell to cell. While it moves the element is not at rest, and every board rule
// leaves it alone.
struct ElementMotion {
    bool moving = false;
    GridPos direction;
    GridPos to;          // the cell it moves into, or holds at rest
    bool has_to = false; // false once the element has left the board
    GridPos from;        // the cell being left: it keeps the element until the move ends
    bool has_from = false;
    GridPos exit; // a fruit on its way out of the board: the cell it leaves from
    bool leaving = false;
    bool last_move = false; // the fruit's last move, out of the board
    bool listed = false;    // in the board's list of moving elements (it leaves the list after the frame's steps)
    int32_t step = 0;
    int32_t steps = 5;
    float step_time = 0.001f;
    float step_timer = 0.0f;
    uint64_t made_in_frame = 0; // the board frame step the element was made in
};

struct FieldElement {
    int32_t type = 0;        // element type code
    int32_t bonus_type = 0;  // bonus type code, 0 for a plain element
    bool is_destroy = false; // a clear has hit it
    uint32_t id = 0;         // unique on its board, in the order the elements were made
    ElementMotion motion;
};

struct FieldCell {
    CellType type = CellType::open;
    // While an element moves, its source and its destination cell both hold it, so neither can be entered.
    std::shared_ptr<FieldElement> element;
    int32_t x = 0;
    int32_t y = 0;
};

struct Bonuse {
    int32_t x = 0;
    int32_t y = 0;
    int32_t element_type = 0; // the colour the bonus carries, or 99 for a colour bomb
    int32_t bonus_type = 0;   // 1 to 4
};

// The board's cells, indexed [x][y] like the level's field.
using BoardCells = Grid2D<FieldCell>;

// The cells a level's field lays out, each knowing its place and type, none holding an element yet.
inline BoardCells CellsOfField(const Grid2D<CellType>& field) {
    BoardCells cells(field.width, field.height);
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            FieldCell& cell = cells.at(x, y);
            cell.x = x;
            cell.y = y;
            cell.type = field.at(x, y);
        }
    }
    return cells;
}

} // namespace teatime
