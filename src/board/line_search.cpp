#include "board/line_search.h"

#include <algorithm>

namespace teatime {

LineGroup& LineGroups::add() {
    if (count_ == groups_.size()) {
        groups_.emplace_back();
    }
    LineGroup& group = groups_[count_++];
    group.clear();
    return group;
}

int32_t LineGroups::FindSharing(const std::vector<GridPos>& run) const {
    for (size_t i = 0; i < count_; ++i) {
        const LineGroup& group = groups_[i];
        for (const GridPos& p : run) {
            if (std::find(group.begin(), group.end(), p) != group.end()) {
                return static_cast<int32_t>(i);
            }
        }
    }
    return -1;
}

void LineGroups::AppendTo(size_t group, const std::vector<GridPos>& run) {
    LineGroup& g = groups_[group];
    g.insert(g.end(), run.begin(), run.end());
}

void line_search::CloseRun(LineGroups& out, bool join) {
    if (run_.size() >= 3) {
        const int32_t shared = join ? out.FindSharing(run_) : -1;
        if (shared >= 0) {
            out.AppendTo(static_cast<size_t>(shared), run_);
        } else {
            LineGroup& group = out.add();
            group.assign(run_.begin(), run_.end());
        }
    }
    run_.clear();
}

void line_search::Scan(const BoardCells& cells, int32_t line, bool vertical, LineGroups& out) {
    run_.clear();
    int32_t colour = 0;
    const int32_t count = vertical ? cells.height : cells.width;
    for (int32_t i = 0; i < count; ++i) {
        const GridPos p = vertical ? GridPos{line, i} : GridPos{i, line};
        const auto& element = cells.at(p.x, p.y).element;
        if (!element || element->type >= element_code::first_custom) {
            CloseRun(out, vertical);
            colour = 0;
        } else if (run_.empty() || colour == element->type) {
            run_.push_back(p);
            colour = element->type;
        } else {
            CloseRun(out, vertical);
            run_.push_back(p);
            colour = element->type;
        }
    }
    CloseRun(out, vertical);
}

void line_search::Find(const BoardCells& cells, LineGroups& out) {
    out.clear();
    for (int32_t row = 0; row < cells.height; ++row) {
        Scan(cells, row, false, out);
    }
    for (int32_t column = 0; column < cells.width; ++column) {
        Scan(cells, column, true, out);
    }
}

void line_search::FindIn(const BoardCells& cells, const std::vector<uint8_t>& rows,
                         const std::vector<uint8_t>& columns, LineGroups& out) {
    out.clear();
    for (int32_t row = 0; row < cells.height; ++row) {
        if (rows[static_cast<size_t>(row)] != 0) {
            Scan(cells, row, false, out);
        }
    }
    for (int32_t column = 0; column < cells.width; ++column) {
        if (columns[static_cast<size_t>(column)] != 0) {
            Scan(cells, column, true, out);
        }
    }
}

void line_search::FindThrough(const BoardCells& cells, GridPos a, GridPos b, LineGroups& out) {
    out.clear();
    // The rows bottom up, then the columns from the left, as Find meets them.
    const auto lines = [&](int32_t first, int32_t second, bool vertical) {
        Scan(cells, std::min(first, second), vertical, out);
        if (first != second) {
            Scan(cells, std::max(first, second), vertical, out);
        }
    };
    lines(a.y, b.y, false);
    lines(a.x, b.x, true);
}

GridPos CheckBonusPos(const LineGroup& group, const SwapCells& swap) {
    if (swap.first || swap.second) {
        for (const GridPos& p : group) {
            if ((swap.first && p == *swap.first) || (swap.second && p == *swap.second)) {
                return p;
            }
        }
    }
    return group.front();
}

int32_t CheckLinearBonus(const LineGroup& group) {
    const bool vertical =
        std::all_of(group.begin(), group.end(), [&](const GridPos& p) { return p.x == group.front().x; });
    return vertical ? bonus_code::line_row : bonus_code::line_column;
}

void CheckHaveBonuses(const LineGroups& groups, const BoardCells& cells, const SwapCells& swap,
                      std::vector<Bonuse>& out) {
    out.clear();
    for (const LineGroup& group : groups) {
        const size_t n = group.size();
        if (n < 4) {
            continue;
        }
        const GridPos at = CheckBonusPos(group, swap);
        const auto& first = cells.at(group.front().x, group.front().y).element;
        const int32_t colour = first ? first->type : 0;
        Bonuse bonus{at.x, at.y, 0, 0};
        if (n == 4) {
            bonus.bonus_type = CheckLinearBonus(group);
            bonus.element_type = colour;
        } else if (n == 5) {
            bonus.bonus_type = bonus_code::colour_bomb;
            bonus.element_type = element_code::colour_bomb;
        } else {
            bonus.bonus_type = bonus_code::bomb;
            bonus.element_type = colour;
        }
        out.push_back(bonus);
    }
}

} // namespace teatime
