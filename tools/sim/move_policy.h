#pragma once

// How the bot picks its swap on a board that waits for a turn. Both policies look only at the board's
// records and choose among the swaps that stay: those that make a line (they spend a step) and those that
// set off bonuses where they stand (a colour bomb with a neighbour, two bonuses together; they spend none).

#include "board/board_records.h"
#include "board/line_search.h"
#include "platform/random/random.h"

#include <optional>
#include <string_view>
#include <vector>

namespace teatime::sim {

struct Move {
    GridPos from;
    GridPos to;
    bool operator==(const Move&) const = default;
};

enum class Policy { random, greedy };

std::optional<Policy> ParsePolicy(std::string_view name);

// What is still to be done on the level, so that greedy prefers moves that serve it.
struct GoalNeeds {
    int32_t ices = 0;
    int32_t colours[7] = {}; // by colour code 1..6
    bool fruits = false;
};

// Whether swapping the elements of `a` and `b` sets off bonuses where they stand instead of moving them,
// by the board's rule: a colour bomb with anything of a colour or another bonus, or two bonuses.
bool FiresTogether(const BoardCells& cells, GridPos a, GridPos b);

class move_policy {
  public:
    // Every swap of two neighbouring touchable cells that stays, on a board with no line: first those
    // that make a line, column by column, then those that set off bonuses, bonus by bonus.
    const std::vector<Move>& LegalMoves(const BoardCells& cells);
    // The move to make, or none when no swap stays.
    std::optional<Move> Choose(Policy policy, const BoardCells& cells, const GoalNeeds& needs, Random& rng);

  private:
    // Greedy values a move by the cells it clears and the goal units they bring, and the bonus a long
    // line leaves. A line move's value, searching only the swap's rows and columns when the board had no
    // line before.
    int32_t LineValue(const BoardCells& cells, Move move, const GoalNeeds& needs, bool board_without_lines);
    // Greedy's value of clearing the element of a colour at `p`: the element, the goal units it brings, a
    // hit on each obstacle next to it, and, while fruits are to come down, more the lower it stands. The
    // elements are read from the copy of their types, on which a swap may be being tried.
    int32_t CellValue(const BoardCells& cells, GridPos p, const GoalNeeds& needs) const;
    size_t Index(GridPos p) const { return static_cast<size_t>(p.x + 1) * stride_ + static_cast<size_t>(p.y + 1); }
    // Whether the board LegalMoves last looked at has a line anywhere.
    bool AnyLine() const;
    // The value of bonuses set off by a swap: every cell their blasts, beams or bolts reach.
    int32_t BonusValue(const BoardCells& cells, Move move, const GoalNeeds& needs);

    line_search search_;
    LineGroups groups_;
    // The board LegalMoves last looked at, column by column with a border of one cell, `stride_` apart:
    // its element types, which of its cells can be swapped, and which of those hold a bonus.
    std::vector<int32_t> types_;
    std::vector<uint8_t> movable_;
    size_t stride_ = 0;
    std::vector<GridPos> bonuses_;
    std::vector<Move> moves_;
    size_t line_moves_ = 0;      // moves_ before this make a line, the others set off bonuses
    std::vector<uint8_t> reach_; // the cells a bonus swap reaches, column by column
    std::vector<Move> best_;
};

} // namespace teatime::sim
