#include "board/board_rules.h"

namespace teatime {

namespace {

bool BlocksFall(CellType type) {
    return type == CellType::wood_box || type == CellType::wood_ice || type == CellType::cookie;
}

} // namespace

int32_t CanColapseTo(const BoardCells& cells, GridPos below) {
    const FieldCell& target = cells.at(below.x, below.y);
    if (target.element || BlocksFall(target.type) || target.type == CellType::blot) {
        return 0;
    }
    if (target.type != CellType::hole) {
        return 1;
    }
    // The element stands one row above `below`; count the rows from it to the first cell that takes it.
    for (int32_t y = below.y; y >= 0; --y) {
        const FieldCell& cell = cells.at(below.x, y);
        if (cell.type == CellType::hole || cell.type == CellType::blot) {
            continue;
        }
        if (cell.element || BlocksFall(cell.type)) {
            return 0;
        }
        return below.y + 1 - y;
    }
    return 0;
}

bool CanFillAnother(const BoardCells& cells, GridPos cell) {
    for (int32_t y = cell.y; y < cells.height; ++y) {
        const FieldCell& c = cells.at(cell.x, y);
        if (c.type == CellType::hole || BlocksFall(c.type) || c.type == CellType::blot) {
            return false;
        }
        if (c.element) {
            return true;
        }
    }
    return true;
}

std::optional<GridPos> FallDirection(const BoardCells& cells, GridPos from) {
    if (from.y == 0) {
        return std::nullopt;
    }
    const int32_t d = CanColapseTo(cells, GridPos{from.x, from.y - 1});
    if (d >= 1) {
        return GridPos{0, -d};
    }
    for (const int32_t dx : {1, -1}) {
        const GridPos side{from.x + dx, from.y - 1};
        if (!cells.contains(side.x, side.y)) {
            continue;
        }
        const FieldCell& cell = cells.at(side.x, side.y);
        if (!cell.element && CheckCellOpen(cell) && !CanFillAnother(cells, side)) {
            return GridPos{dx, -1};
        }
    }
    return std::nullopt;
}

bool FruitCanDrop(const BoardCells& cells, GridPos at) {
    for (int32_t y = at.y - 1; y >= 0; --y) {
        if (cells.at(at.x, y).type != CellType::hole) {
            return false;
        }
    }
    return true;
}

std::optional<GridPos> BlotCaptureTarget(const BoardCells& cells, GridPos blot) {
    std::optional<GridPos> found;
    ForEachCellWithin(cells, blot, board_radius::neighbours, [&](const FieldCell& cell) {
        if (!found && IsCapturable(cell)) {
            found = GridPos{cell.x, cell.y};
        }
    });
    return found;
}

} // namespace teatime
