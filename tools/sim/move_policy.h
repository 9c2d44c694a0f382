#pragma once

// How the bot picks its swap on a board that waits for a turn. Both policies look only at the board's
// records and choose among the swaps that make a line, the only ones that spend a step.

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

class move_policy {
  public:
    // Every swap of two neighbouring touchable cells that makes at least one line, on a board with none.
    const std::vector<Move>& LegalMoves(const BoardCells& cells);
    // The move to make, or none when no swap makes a line.
    std::optional<Move> Choose(Policy policy, const BoardCells& cells, const GoalNeeds& needs, Random& rng);
    // Greedy's value of a move: the cleared cells, the goal units and the bonus a long line leaves.
    int32_t Value(BoardCells& cells, Move move, const GoalNeeds& needs);

  private:
    // Value, searching only the swap's rows and columns when the board had no line before it.
    int32_t Score(BoardCells& cells, Move move, const GoalNeeds& needs, bool board_without_lines);

    line_search search_;
    LineGroups groups_;
    BoardCells scratch_;
    std::vector<Move> moves_;
    std::vector<Move> best_;
};

} // namespace teatime::sim
