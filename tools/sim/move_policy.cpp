#include "sim/move_policy.h"

#include "board/board_rules.h"

#include <algorithm>

namespace teatime::sim {

std::optional<Policy> ParsePolicy(std::string_view name) {
    if (name == "random") {
        return Policy::random;
    }
    if (name == "greedy") {
        return Policy::greedy;
    }
    return std::nullopt;
}

namespace {

// The element records are shared with the live board; a move is tried by swapping the pointers of a
// copy, which leaves the live elements untouched.
void SwapElements(BoardCells& cells, Move m) {
    std::swap(cells.at(m.from.x, m.from.y).element, cells.at(m.to.x, m.to.y).element);
}

// Whether the element at `p` stands in a run of three or more of its own type, across or down, by the
// line search's own rule: element types below the custom codes take part, anything else breaks a run.
// On a board that waits for a turn (no lines anywhere) this tells whether a swap onto `p` makes a line,
// at the cost of a look along one row and one column instead of a search of the whole board.
bool InLine(const BoardCells& cells, GridPos p) {
    const auto& element = cells.at(p.x, p.y).element;
    if (!element || element->type >= element_code::first_custom) {
        return false;
    }
    const int32_t type = element->type;
    const auto same = [&](int32_t x, int32_t y) {
        if (!cells.contains(x, y)) {
            return false;
        }
        const auto& e = cells.at(x, y).element;
        return e && e->type == type;
    };
    const auto run = [&](int32_t dx, int32_t dy) {
        int32_t n = 1;
        for (int32_t x = p.x - dx, y = p.y - dy; same(x, y); x -= dx, y -= dy) {
            ++n;
        }
        for (int32_t x = p.x + dx, y = p.y + dy; same(x, y); x += dx, y += dy) {
            ++n;
        }
        return n;
    };
    return run(1, 0) >= 3 || run(0, 1) >= 3;
}

bool IsObstacleCell(CellType t) {
    return t == CellType::wood_box || t == CellType::wood_ice || t == CellType::cookie || t == CellType::blot;
}

} // namespace

const std::vector<Move>& move_policy::LegalMoves(const BoardCells& cells) {
    moves_.clear();
    scratch_ = cells;
    constexpr GridPos kSteps[] = {{1, 0}, {0, 1}};
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            if (!CellNotEmptyAndTochable(cells.at(x, y))) {
                continue;
            }
            for (GridPos d : kSteps) {
                const GridPos to{x + d.x, y + d.y};
                if (!cells.contains(to.x, to.y) || !CellNotEmptyAndTochable(cells.at(to.x, to.y))) {
                    continue;
                }
                const Move m{GridPos{x, y}, to};
                SwapElements(scratch_, m);
                const bool makes_line = InLine(scratch_, m.from) || InLine(scratch_, m.to);
                SwapElements(scratch_, m);
                if (makes_line) {
                    moves_.push_back(m);
                }
            }
        }
    }
    return moves_;
}

int32_t move_policy::Value(BoardCells& cells, Move move, const GoalNeeds& needs) {
    return Score(cells, move, needs, false);
}

int32_t move_policy::Score(BoardCells& cells, Move move, const GoalNeeds& needs, bool board_without_lines) {
    SwapElements(cells, move);
    if (board_without_lines) {
        search_.FindThrough(cells, move.from, move.to, groups_);
    } else {
        search_.Find(cells, groups_);
    }
    int32_t value = 0;
    for (const LineGroup& group : groups_) {
        value += 10 * static_cast<int32_t>(group.size());
        if (group.size() >= 4) {
            value += 25 * static_cast<int32_t>(group.size() - 3);
        }
        for (GridPos p : group) {
            const FieldCell& cell = cells.at(p.x, p.y);
            if (cell.type == CellType::ice && needs.ices > 0) {
                value += 15;
            }
            const int32_t type = cell.element ? cell.element->type : 0;
            if (type >= 1 && type <= 6 && needs.colours[type] > 0) {
                value += 8;
            }
            // Obstacles next to a line break with it, and fruits need the way down cleared.
            constexpr GridPos kAround[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (GridPos d : kAround) {
                const GridPos n{p.x + d.x, p.y + d.y};
                if (cells.contains(n.x, n.y)) {
                    const FieldCell& near = cells.at(n.x, n.y);
                    if (IsObstacleCell(near.type) ||
                        (near.element && near.element->type >= element_code::first_custom)) {
                        value += 6;
                    }
                }
            }
            // Low lines shake up more of the board and bring fruits nearer their exit.
            if (needs.fruits) {
                value += 2 * (cells.height - p.y);
            }
        }
    }
    SwapElements(cells, move);
    return value;
}

std::optional<Move> move_policy::Choose(Policy policy, const BoardCells& cells, const GoalNeeds& needs,
                                        Random& rng) {
    const std::vector<Move>& moves = LegalMoves(cells);
    if (moves.empty()) {
        return std::nullopt;
    }
    if (policy == Policy::random) {
        return moves[static_cast<size_t>(rng.Range(0, static_cast<int>(moves.size())))];
    }
    best_.clear();
    int32_t best_value = -1;
    // On a board without lines (as a board waiting for a turn is) only the rows and columns of a swap
    // can hold the lines it makes.
    search_.Find(scratch_, groups_);
    const bool without_lines = groups_.empty();
    for (const Move& m : moves) {
        const int32_t v = Score(scratch_, m, needs, without_lines);
        if (v > best_value) {
            best_value = v;
            best_.clear();
        }
        if (v == best_value) {
            best_.push_back(m);
        }
    }
    return best_[static_cast<size_t>(rng.Range(0, static_cast<int>(best_.size())))];
}

} // namespace teatime::sim
