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

void line_search::Find(const BoardCells& cells, LineGroups& out) {
    out.clear();
    // One pass per direction; `outer` and `inner` are the loop extents, `at` turns them into a position.
    const auto pass = [&](int32_t outer_count, int32_t inner_count, bool vertical) {
        for (int32_t o = 0; o < outer_count; ++o) {
            run_.clear();
            int32_t colour = 0;
            for (int32_t i = 0; i < inner_count; ++i) {
                const GridPos p = vertical ? GridPos{o, i} : GridPos{i, o};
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
    };
    pass(cells.height, cells.width, false);
    pass(cells.width, cells.height, true);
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
