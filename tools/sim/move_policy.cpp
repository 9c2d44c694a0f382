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

// The element type in a cell of the bot's own copy of the board, or kNoElement: a cell without one, and
// the border of such cells around the board.
constexpr int32_t kNoElement = -1;

// What the bot's copy says of a cell's element: it cannot be swapped, it can, it can and carries a bonus.
constexpr uint8_t kMovable = 1;
constexpr uint8_t kMovableBonus = 2;

bool TakesPart(int32_t type) {
    return type != kNoElement && type < element_code::first_custom;
}

// Whether the element at `i` stands in a run of three or more of its own type, across or down, by the
// line search's own rule: element types below the custom codes take part, anything else breaks a run.
// `types` holds the board column by column with a border, `stride` apart. On a board that waits for a
// turn (no lines anywhere) this tells whether a swap onto `i` makes a line, at the cost of a look along
// one row and one column instead of a search of the whole board.
bool InLine(const std::vector<int32_t>& types, size_t i, size_t stride) {
    const int32_t type = types[i];
    if (!TakesPart(type)) {
        return false;
    }
    const auto run = [&](size_t step) {
        int32_t n = 1;
        for (size_t j = i - step; types[j] == type; j -= step) {
            ++n;
        }
        for (size_t j = i + step; types[j] == type; j += step) {
            ++n;
        }
        return n;
    };
    return run(stride) >= 3 || run(1) >= 3;
}

bool IsObstacleCell(CellType t) {
    return t == CellType::wood_box || t == CellType::wood_ice || t == CellType::cookie || t == CellType::blot;
}

bool IsLineBonus(int32_t bonus_type) {
    return bonus_type == bonus_code::line_row || bonus_type == bonus_code::line_column;
}

// The neighbours of a cell in the order of a column-by-column scan: left, below, above, right.
constexpr GridPos kNeighbours[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

} // namespace

bool FiresTogether(const BoardCells& cells, GridPos a, GridPos b) {
    const FieldElement* first = cells.at(a.x, a.y).element.get();
    const FieldElement* second = cells.at(b.x, b.y).element.get();
    return first != nullptr && second != nullptr && teatime::FiresTogether(*first, *second);
}

const std::vector<Move>& move_policy::LegalMoves(const BoardCells& cells) {
    moves_.clear();
    bonuses_.clear();
    // The swaps are tried on the element types alone, read once into a copy with a border of one cell.
    stride_ = static_cast<size_t>(cells.height) + 2;
    types_.assign((static_cast<size_t>(cells.width) + 2) * stride_, kNoElement);
    movable_.assign(types_.size(), 0);
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            const FieldCell& cell = cells.at(x, y);
            const size_t i = Index(GridPos{x, y});
            types_[i] = cell.element ? cell.element->type : kNoElement;
            if (CellNotEmptyAndTochable(cell)) {
                movable_[i] = cell.element->bonus_type != bonus_code::none ? kMovableBonus : kMovable;
            }
            if (movable_[i] == kMovableBonus) {
                bonuses_.push_back(GridPos{x, y});
            }
        }
    }
    const auto bonus = [&](GridPos p) { return movable_[Index(p)] == kMovableBonus; };
    for (int32_t x = 0; x < cells.width; ++x) {
        for (int32_t y = 0; y < cells.height; ++y) {
            const GridPos from{x, y};
            const size_t i = Index(from);
            if (movable_[i] == 0) {
                continue;
            }
            // The neighbour to the right, then the one above; the border is never movable.
            for (const auto& [to, j] :
                 {std::pair{GridPos{x + 1, y}, i + stride_}, std::pair{GridPos{x, y + 1}, i + 1}}) {
                if (movable_[j] == 0) {
                    continue;
                }
                // Bonuses that go off together never move, whatever line their swap would make.
                if ((bonus(from) || bonus(to)) && FiresTogether(cells, from, to)) {
                    continue;
                }
                std::swap(types_[i], types_[j]);
                const bool makes_line = InLine(types_, i, stride_) || InLine(types_, j, stride_);
                std::swap(types_[i], types_[j]);
                if (makes_line) {
                    moves_.push_back(Move{from, to});
                }
            }
        }
    }
    line_moves_ = moves_.size();
    // Only the cells next to a bonus can hold a swap that sets one off. A pair of bonuses is taken once,
    // from the first of the two in the scan, as the line moves are.
    for (GridPos b : bonuses_) {
        for (GridPos d : kNeighbours) {
            const GridPos n{b.x + d.x, b.y + d.y};
            if (movable_[Index(n)] == 0) {
                continue;
            }
            const bool pair_seen = bonus(n) && (n.x < b.x || (n.x == b.x && n.y < b.y));
            if (!pair_seen && FiresTogether(cells, b, n)) {
                moves_.push_back(Move{b, n});
            }
        }
    }
    return moves_;
}

int32_t move_policy::CellValue(const BoardCells& cells, GridPos p, const GoalNeeds& needs) const {
    int32_t value = 10;
    if (cells.at(p.x, p.y).type == CellType::ice && needs.ices > 0) {
        value += 15;
    }
    const int32_t type = types_[Index(p)];
    if (type >= 1 && type <= 6 && needs.colours[type] > 0) {
        value += 8;
    }
    for (GridPos d : kNeighbours) {
        const GridPos n{p.x + d.x, p.y + d.y};
        if (cells.contains(n.x, n.y) &&
            (IsObstacleCell(cells.at(n.x, n.y).type) || types_[Index(n)] >= element_code::first_custom)) {
            value += 6;
        }
    }
    if (needs.fruits) {
        value += 2 * (cells.height - p.y);
    }
    return value;
}

int32_t move_policy::LineValue(const BoardCells& cells, Move move, const GoalNeeds& needs,
                               bool board_without_lines) {
    // The swap is tried on the copy of the element types; the cells themselves keep still.
    const size_t i = Index(move.from);
    const size_t j = Index(move.to);
    std::swap(types_[i], types_[j]);
    const auto type_at = [&](GridPos p) { return types_[Index(p)]; };
    if (board_without_lines) {
        search_.FindThrough(cells.width, cells.height, type_at, move.from, move.to, groups_);
    } else {
        search_.Find(cells.width, cells.height, type_at, groups_);
    }
    int32_t value = 0;
    for (const LineGroup& group : groups_) {
        // A long line leaves a bonus.
        if (group.size() >= 4) {
            value += 25 * static_cast<int32_t>(group.size() - 3);
        }
        for (GridPos p : group) {
            value += CellValue(cells, p, needs);
        }
    }
    std::swap(types_[i], types_[j]);
    return value;
}

int32_t move_policy::BonusValue(const BoardCells& cells, Move move, const GoalNeeds& needs) {
    const int32_t width = cells.width;
    const int32_t height = cells.height;
    reach_.assign(cells.cells.size(), 0);
    const auto mark = [&](int32_t x, int32_t y) {
        if (cells.contains(x, y)) {
            reach_[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)] = 1;
        }
    };
    const auto rows = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                mark(x, y);
            }
        }
    };
    const auto columns = [&](int32_t x0, int32_t x1) {
        for (int32_t x = x0; x <= x1; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                mark(x, y);
            }
        }
    };
    const auto within = [&](GridPos centre, double radius) {
        const auto r = static_cast<int32_t>(radius);
        for (int32_t x = centre.x - r; x <= centre.x + r; ++x) {
            for (int32_t y = centre.y - r; y <= centre.y + r; ++y) {
                if (WithinRadius(centre, GridPos{x, y}, radius)) {
                    mark(x, y);
                }
            }
        }
    };
    // What one bonus does where it goes off alone.
    const auto fire = [&](GridPos at, int32_t bonus_type) {
        if (bonus_type == bonus_code::line_row) {
            rows(at.y, at.y);
        } else if (bonus_type == bonus_code::line_column) {
            columns(at.x, at.x);
        } else {
            within(at, board_radius::square);
        }
    };
    const FieldElement& first = *cells.at(move.from.x, move.from.y).element;
    const FieldElement& second = *cells.at(move.to.x, move.to.y).element;
    mark(move.from.x, move.from.y);
    mark(move.to.x, move.to.y);
    if (first.bonus_type == bonus_code::colour_bomb && second.bonus_type == bonus_code::colour_bomb) {
        columns(0, width - 1);
    } else if (first.bonus_type == bonus_code::colour_bomb || second.bonus_type == bonus_code::colour_bomb) {
        // The bolts take every element of the partner's colour; with a bonus for a partner, each of them
        // first turns into that bonus and goes off as one.
        const FieldElement& other = first.bonus_type == bonus_code::colour_bomb ? second : first;
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t y = 0; y < height; ++y) {
                const FieldElement* e = cells.at(x, y).element.get();
                if (e == nullptr || e->type != other.type) {
                    continue;
                }
                if (other.bonus_type == bonus_code::none) {
                    mark(x, y);
                } else {
                    fire(GridPos{x, y}, other.bonus_type);
                }
            }
        }
    } else if (IsLineBonus(first.bonus_type) && IsLineBonus(second.bonus_type)) {
        // A row and a column through the row bonus, or through the second cell when the first is none.
        const GridPos centre = first.bonus_type == bonus_code::line_row ? move.from : move.to;
        rows(centre.y, centre.y);
        columns(centre.x, centre.x);
    } else if (first.bonus_type == bonus_code::bomb && second.bonus_type == bonus_code::bomb) {
        within(move.to, board_radius::wide);
    } else {
        // A line bonus with a bomb: three rows and three columns through the line bonus.
        const GridPos centre = IsLineBonus(first.bonus_type) ? move.from : move.to;
        rows(centre.y - 1, centre.y + 1);
        columns(centre.x - 1, centre.x + 1);
    }
    int32_t value = 0;
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            if (reach_[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)] == 0) {
                continue;
            }
            const FieldCell& cell = cells.at(x, y);
            const int32_t type = cell.element ? cell.element->type : element_code::none;
            if (IsObstacleCell(cell.type) || (type >= element_code::first_custom && !IsFruit(type))) {
                // An obstacle or a box in reach takes the hit itself.
                value += 6;
            } else if (type != element_code::none && type < element_code::first_custom) {
                value += CellValue(cells, GridPos{x, y}, needs);
            }
        }
    }
    return value;
}

bool move_policy::AnyLine() const {
    // Every run of three has a middle cell on the board, whose neighbours are at most the border.
    for (size_t i = stride_; i + stride_ < types_.size(); ++i) {
        const int32_t type = types_[i];
        if (TakesPart(type) && ((types_[i - 1] == type && types_[i + 1] == type) ||
                                (types_[i - stride_] == type && types_[i + stride_] == type))) {
            return true;
        }
    }
    return false;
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
    bool best_free = false;
    // On a board without lines (as a board waiting for a turn is) only the rows and columns of a swap
    // can hold the lines it makes.
    const bool without_lines = !AnyLine();
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        // Of two moves worth the same, one that sets off bonuses is taken first: it spends no step.
        const bool free = i >= line_moves_;
        const int32_t v = free ? BonusValue(cells, m, needs) : LineValue(cells, m, needs, without_lines);
        if (v > best_value || (v == best_value && free && !best_free)) {
            best_value = v;
            best_free = free;
            best_.clear();
        }
        if (v == best_value && free == best_free) {
            best_.push_back(m);
        }
    }
    return best_[static_cast<size_t>(rng.Range(0, static_cast<int>(best_.size())))];
}

} // namespace teatime::sim
