#include "board/possible_moves.h"

#include "board/board_rules.h"

#include <array>

namespace teatime {

namespace {

// A line pattern around the moved element: where it goes, and the two elements of its colour that are
// already standing there to complete the line.
struct LinePattern {
    GridPos target;
    GridPos static1;
    GridPos static2;
};

// For each way the element can go, the straight continuation and the three lines across the target
// (both on one side, one on each side, both on the other side).
constexpr std::array<LinePattern, 16> kLinePatterns{{
    {{1, 0}, {2, 0}, {3, 0}},
    {{1, 0}, {1, -1}, {1, -2}},
    {{1, 0}, {1, 1}, {1, -1}},
    {{1, 0}, {1, 1}, {1, 2}},
    {{-1, 0}, {-2, 0}, {-3, 0}},
    {{-1, 0}, {-1, -1}, {-1, -2}},
    {{-1, 0}, {-1, 1}, {-1, -1}},
    {{-1, 0}, {-1, 1}, {-1, 2}},
    {{0, -1}, {0, -2}, {0, -3}},
    {{0, -1}, {1, -1}, {2, -1}},
    {{0, -1}, {-1, -1}, {1, -1}},
    {{0, -1}, {-1, -1}, {-2, -1}},
    {{0, 1}, {0, 2}, {0, 3}},
    {{0, 1}, {1, 1}, {2, 1}},
    {{0, 1}, {-1, 1}, {1, 1}},
    {{0, 1}, {-1, 1}, {-2, 1}},
}};

constexpr std::array<GridPos, 4> kNeighbours{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

constexpr int32_t kNothing = -1;

GridPos Offset(GridPos p, GridPos d) {
    return GridPos{p.x + d.x, p.y + d.y};
}

// Whether the element at `p` has a move; when it has and `move` is given, `move` is filled, reusing its
// list's storage.
bool FindMove(const BoardCells& cells, GridPos p, int32_t et, PossibleMove* move) {
    const auto found = [&](GridPos s1, std::optional<GridPos> s2) {
        if (move != nullptr) {
            move->type = et;
            move->moved_els = p;
            move->static_els.clear();
            move->static_els.push_back(s1);
            if (s2) {
                move->static_els.push_back(*s2);
            }
        }
        return true;
    };
    // Only an element that can be swapped has a move.
    const FieldCell& own = cells.at(p.x, p.y);
    if (!CellNotEmptyAndTochable(own)) {
        return false;
    }
    const int32_t bonus = own.element->bonus_type;
    if (bonus == bonus_code::colour_bomb) {
        // With anything of a colour or any bonus; with a box or a fruit the swap is an ordinary one.
        for (const GridPos d : kNeighbours) {
            const GridPos n = Offset(p, d);
            if (MovePossible(cells, n, kNothing, true, kNothing) &&
                FiresTogether(*own.element, *cells.at(n.x, n.y).element)) {
                return found(n, std::nullopt);
            }
        }
    }
    if (bonus >= 1) {
        for (const GridPos d : kNeighbours) {
            const GridPos n = Offset(p, d);
            if (MovePossible(cells, n, kNothing, false, bonus)) {
                return found(n, std::nullopt);
            }
        }
    }
    if (own.element->type != et) {
        return false;
    }
    for (const LinePattern& pattern : kLinePatterns) {
        const GridPos s1 = Offset(p, pattern.static1);
        const GridPos s2 = Offset(p, pattern.static2);
        if (MovePossible(cells, Offset(p, pattern.target), kNothing, true, kNothing) &&
            MovePossible(cells, s1, et, false, kNothing) && MovePossible(cells, s2, et, false, kNothing)) {
            return found(s1, s2);
        }
    }
    return false;
}

// Calls f(p, type) for every element that may be the moved one, column by column, until f returns true.
template <typename F>
bool AnyMovable(const BoardCells& cells, F&& f) {
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            const FieldCell& cell = cells.at(x, y);
            if (cell.element && cell.element->type < element_code::first_custom &&
                f(GridPos{x, y}, cell.element->type)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool MovePossible(const BoardCells& cells, GridPos pos, int32_t et, bool move, int32_t bt) {
    if (!cells.contains(pos.x, pos.y)) {
        return false;
    }
    const FieldCell& cell = cells.at(pos.x, pos.y);
    if (!CellNotEmptyAndTochable(cell)) {
        return false;
    }
    return move || cell.element->type == et || cell.element->bonus_type == bt;
}

std::optional<PossibleMove> CheckPosibleTurn(const BoardCells& cells, GridPos p, int32_t et) {
    PossibleMove move;
    if (!FindMove(cells, p, et, &move)) {
        return std::nullopt;
    }
    return move;
}

void FindPossibleMoves(const BoardCells& cells, std::vector<PossibleMove>& found) {
    // Records beyond the count are kept with their storage, so a search on a board of the same kind
    // allocates nothing; they are trimmed at the end.
    size_t count = 0;
    AnyMovable(cells, [&](GridPos p, int32_t type) {
        if (count == found.size()) {
            found.emplace_back();
        }
        if (FindMove(cells, p, type, &found[count])) {
            ++count;
        }
        return false;
    });
    found.resize(count);
}

bool HasPossibleMove(const BoardCells& cells) {
    return AnyMovable(cells, [&](GridPos p, int32_t type) { return FindMove(cells, p, type, nullptr); });
}

} // namespace teatime
