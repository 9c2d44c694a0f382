/*
 * Gathers runs of matching cells into groups and decides which bonus each group earns. CloseRun
 * files a finished run, either as a new group or into one it crosses; CheckHaveBonuses then reads
 * the groups by size. A cell where two runs cross is stored twice in its group, and the choice by
 * size counts on that, so duplicates must stay.
 */
#include "board/line_search.h"

#include <algorithm>

namespace teatime {

// Slots from `count_` on are spare and are reused before the storage grows, hence the clear before
// one is handed out.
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

// `to` is one past the last cell. Only a vertical run looks for a group to join, so rows must be
// closed before the columns that cross them. The whole run is appended to the first group sharing
// a cell.
void line_search::CloseRun(LineGroups& out, int32_t line, bool vertical, int32_t from, int32_t to) {
    run_.clear();
    for (int32_t i = from; i < to; ++i) {
        run_.push_back(vertical ? GridPos{line, i} : GridPos{i, line});
    }
    const int32_t shared = vertical ? out.FindSharing(run_) : -1;
    if (shared >= 0) {
        out.AppendTo(static_cast<size_t>(shared), run_);
    } else {
        LineGroup& group = out.add();
        group.assign(run_.begin(), run_.end());
    }
}

void line_search::Find(const BoardCells& cells, LineGroups& out) {
    Find(cells.width, cells.height, [&](GridPos p) { return SearchedType(cells.at(p.x, p.y)); }, out);
}

// `rows` needs an entry for each board row and `columns` one for each column; zero skips that
// line. A flagged column crossing an unflagged row is grouped without the row's run.
void line_search::FindIn(const BoardCells& cells, const std::vector<uint8_t>& rows,
                         const std::vector<uint8_t>& columns, LineGroups& out) {
    out.clear();
    const auto type_at = [&](GridPos p) { return SearchedType(cells.at(p.x, p.y)); };
    for (int32_t row = 0; row < cells.height; ++row) {
        if (rows[static_cast<size_t>(row)] != 0) {
            Scan(cells.width, row, false, type_at, out);
        }
    }
    for (int32_t column = 0; column < cells.width; ++column) {
        if (columns[static_cast<size_t>(column)] != 0) {
            Scan(cells.height, column, true, type_at, out);
        }
    }
}

void line_search::FindThrough(const BoardCells& cells, GridPos a, GridPos b, LineGroups& out) {
    FindThrough(cells.width, cells.height, [&](GridPos p) { return SearchedType(cells.at(p.x, p.y)); }, a, b,
                out);
}

// When both swapped cells lie in the group, the one stored earlier wins. Without a swap, or with
// one outside the group, the front cell is used, so the group must not be empty.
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

// The code is named for the direction across the run: four cells with x = 2 give line_row, four in
// one row give line_column.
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
            // Size 6 and up: a row and a column of three sharing a cell count 3 + 3 = 6 though
            // they cover 5 cells, which sets them apart from a straight five.
            bonus.bonus_type = bonus_code::bomb;
            bonus.element_type = colour;
        }
        out.push_back(bonus);
    }
}

} // namespace teatime
