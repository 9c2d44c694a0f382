#pragma once

// The live records of a board in play: one FieldCell per cell, one FieldElement per element on it,
// and a Bonuse for a bonus element that is still to be placed.

#include "board/level_records.h"
#include "platform/scene/handle.h"

#include <cstdint>
#include <memory>

namespace teatime {

class element_visual;

// An integer grid position or a move in cells; x to the right, y upwards.
struct GridPos {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const GridPos&) const = default;
};

// The start boosters a level begins with: the cup puts a line bonus on the board, the teapot a bomb, the
// cookie a colour bomb.
struct LevelBoosters {
    bool cup = false;
    bool teapot = false;
    bool cookie = false;

    bool operator==(const LevelBoosters&) const = default;
};

struct FieldElement {
    int32_t type = 0;           // element type code
    Handle<element_visual> trs; // the element's on-screen object; empty for an element without one
    int32_t bonus_type = 0;     // bonus type code, 0 for a plain element
    bool is_destroy = false;    // a clear has hit it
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

} // namespace teatime
