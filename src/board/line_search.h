#pragma once

// The search for lines of three or more of one element type, and the bonuses the found groups leave.

#include "board/board_records.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace teatime {

// A group of positions cleared together: a horizontal run of three or more, extended by the vertical runs
// that cross it, or a vertical run on its own. A position shared by two joined runs is listed twice.
using LineGroup = std::vector<GridPos>;

// The groups of one search, in the order they were found. Kept between searches so that a search that
// finds nothing, or no more than before, allocates nothing.
class LineGroups {
  public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const LineGroup& operator[](size_t i) const { return groups_[i]; }
    const LineGroup* begin() const { return groups_.data(); }
    const LineGroup* end() const { return groups_.data() + count_; }

    void clear() { count_ = 0; }
    LineGroup& add();
    // The index of the first group holding any position of `run`, or -1 (`ElementRegistered`).
    int32_t FindSharing(const std::vector<GridPos>& run) const;
    void AppendTo(size_t group, const std::vector<GridPos>& run);

  private:
    std::vector<LineGroup> groups_;
    size_t count_ = 0;
};

// The search: rows from the bottom up scanned left to right, then columns from the left scanned
// bottom to top; a vertical run joins the first group it shares a position with.
class line_search {
  public:
    // The searches below on a board known by its element types alone, `type_at(GridPos)` for each of its
    // `width` by `height` positions: below 0 for no element (a bot tries swaps on such a copy).
    template <typename TypeAt>
    void Find(int32_t width, int32_t height, TypeAt&& type_at, LineGroups& out);
    template <typename TypeAt>
    void FindThrough(int32_t width, int32_t height, TypeAt&& type_at, GridPos a, GridPos b, LineGroups& out);

    // Fills `out` with every group on `cells`. Element types 1 to 99 take part by their code alone;
    // empty cells and custom elements (100 and above) break a run. The cell type plays no part.
    void Find(const BoardCells& cells, LineGroups& out);
    // The same groups as Find on a board that had none before its cells at `a` and `b` changed (a swap
    // tried on a board waiting for a turn): every line then runs through one of them, so only their rows
    // and columns are searched.
    void FindThrough(const BoardCells& cells, GridPos a, GridPos b, LineGroups& out);
    // The same groups as Find when every line runs along a row or column flagged (non-zero) in `rows`
    // (one flag a row) and `columns` (one a column): only those are searched.
    void FindIn(const BoardCells& cells, const std::vector<uint8_t>& rows, const std::vector<uint8_t>& columns,
                LineGroups& out);

  private:
    // One row (or column) of `count` positions from its start, its runs of three or more closed into `out`.
    template <typename TypeAt>
    void Scan(int32_t count, int32_t line, bool vertical, TypeAt& type_at, LineGroups& out);
    // The run of positions `from` to `to` (not included) along the row or column: a new group, or, down a
    // column, part of the first group it shares a position with.
    void CloseRun(LineGroups& out, int32_t line, bool vertical, int32_t from, int32_t to);

    std::vector<GridPos> run_;
};

// The type of the element in a cell as the search reads it: -1 for none.
inline int32_t SearchedType(const FieldCell& cell) {
    return cell.element ? cell.element->type : -1;
}

template <typename TypeAt>
void line_search::Scan(int32_t count, int32_t line, bool vertical, TypeAt& type_at, LineGroups& out) {
    // The run from `start` up to the position looked at is of `colour`, or of nothing (-1).
    int32_t start = 0;
    int32_t colour = -1;
    for (int32_t i = 0; i <= count; ++i) {
        const int32_t type = i < count ? type_at(vertical ? GridPos{line, i} : GridPos{i, line}) : -1;
        const bool takes_part = type >= 0 && type < element_code::first_custom;
        if (takes_part && type == colour) {
            continue;
        }
        if (colour >= 0 && i - start >= 3) {
            CloseRun(out, line, vertical, start, i);
        }
        colour = takes_part ? type : -1;
        start = i;
    }
}

template <typename TypeAt>
void line_search::Find(int32_t width, int32_t height, TypeAt&& type_at, LineGroups& out) {
    out.clear();
    for (int32_t row = 0; row < height; ++row) {
        Scan(width, row, false, type_at, out);
    }
    for (int32_t column = 0; column < width; ++column) {
        Scan(height, column, true, type_at, out);
    }
}

template <typename TypeAt>
void line_search::FindThrough(int32_t width, int32_t height, TypeAt&& type_at, GridPos a, GridPos b,
                              LineGroups& out) {
    out.clear();
    // The rows bottom up, then the columns from the left, as Find meets them.
    const auto lines = [&](int32_t first, int32_t second, int32_t count, bool vertical) {
        Scan(count, std::min(first, second), vertical, type_at, out);
        if (first != second) {
            Scan(count, std::max(first, second), vertical, type_at, out);
        }
    };
    lines(a.y, b.y, width, false);
    lines(a.x, b.x, height, true);
}

// The cell of a swap in progress, which a group's bonus prefers.
struct SwapCells {
    std::optional<GridPos> first;
    std::optional<GridPos> second;
};

// Where a group's bonus goes (`CheckBonusPos`): the first position of the group that is one of the two
// swapped cells, else the group's first position.
GridPos CheckBonusPos(const LineGroup& group, const SwapCells& swap);

// 1 (a bonus that clears its row) for a vertical group, 2 (clears its column) otherwise (`CheckLinearBonus`).
int32_t CheckLinearBonus(const LineGroup& group);

// The bonuses that the groups leave, worked out before anything is cleared (`CheckHaveBonuses`):
// four make a line bonus, five a colour bomb, six or more (every crossing) a bomb.
void CheckHaveBonuses(const LineGroups& groups, const BoardCells& cells, const SwapCells& swap,
                      std::vector<Bonuse>& out);

} // namespace teatime
