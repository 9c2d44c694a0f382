/*
 * Pure grid arithmetic for a keyboard cursor: one function steps past cells it cannot stand on,
 * the other searches the whole grid for a starting cell.
 */
#include "keyboard/cursor_moves.h"

#include <limits>

namespace teatime {

namespace {

bool Inside(const CursorGrid& grid, GridPos p) { return p.x >= 0 && p.y >= 0 && p.x < grid.width && p.y < grid.height; }

} // namespace

GridPos MoveCursor(const CursorGrid& grid, GridPos from, KeyStep step) {
    // The step must not be {0, 0}, or a cell that cannot be stood on would be tested forever.
    for (GridPos p{from.x + step.dx, from.y + step.dy}; Inside(grid, p); p = {p.x + step.dx, p.y + step.dy}) {
        if (grid.stands(p)) {
            return p;
        }
    }
    return from;
}

GridPos CursorStart(const CursorGrid& grid, const std::function<bool(GridPos)>& preferred) {
    GridPos best{-1, -1};
    int64_t best_distance = std::numeric_limits<int64_t>::max();
    bool best_preferred = false;
    // Rows run from the highest y down and only a smaller distance replaces the best, so on a full
    // 8 by 8 grid the four tied middle cells yield {3, 4}.
    for (int32_t y = grid.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < grid.width; ++x) {
            const GridPos p{x, y};
            if (!grid.stands(p)) {
                continue;
            }
            // Twice the distance to the centre, so that even sizes stay in whole numbers.
            const int64_t dx = 2 * x + 1 - grid.width;
            const int64_t dy = 2 * y + 1 - grid.height;
            const int64_t distance = dx * dx + dy * dy;
            const bool is_preferred = preferred && preferred(p);
            // A preferred cell beats every other one, however far out it lies.
            if ((is_preferred && !best_preferred) || (is_preferred == best_preferred && distance < best_distance)) {
                best = p;
                best_distance = distance;
                best_preferred = is_preferred;
            }
        }
    }
    return best;
}

} // namespace teatime
