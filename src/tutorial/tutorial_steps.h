#pragma once

// tutorial_steps: the forced moves of a level's tutorial as plain rules, without the scene. The tutorial
// goes through its moves in order; while move i is shown only its two cells take input and only their
// swap is made, and every other cell of the board lies under fog.

#include "board/level_records.h"

#include <cstdint>
#include <vector>

namespace teatime {

class tutorial_steps {
  public:
    // Starts the tutorial; no move is shown until the first TutorialStep.
    void SetTutorial(std::vector<TutorialMoves> moves);
    // Goes to the next move: true when there is one to show, false when the moves are used up and the
    // tutorial has ended.
    bool TutorialStep();
    // Ends the tutorial at the move shown, which is not made.
    void End() { is_tutorial_ = false; }
    bool IsTutorial() const { return is_tutorial_; }
    // The move shown: -1 before the first; once ended, the number of moves made.
    int32_t CurrentStep() const { return tutorial_cur_step_; }
    int32_t MoveCount() const { return static_cast<int32_t>(tutorial_moves_.size()); }
    // The move shown, or null when none is.
    const TutorialMoves* CurrentMove() const;

    // The input filter: the first or the second cell of the move shown.
    bool TakesCell(GridPos at) const;
    // The swap of the two cells of the move shown, either way round.
    bool TakesSwap(GridPos a, GridPos b) const;

    // The cells under fog while `move` is shown, column by column: every cell of the board `field` but
    // its holes (which the board leaves empty, so the board keeps its shape), the two of the move and its
    // `addetive_elements`.
    static std::vector<GridPos> FogCells(const TutorialMoves& move, const Grid2D<CellType>& field);

  private:
    std::vector<TutorialMoves> tutorial_moves_;
    int32_t tutorial_cur_step_ = -1;
    bool is_tutorial_ = false;
};

} // namespace teatime
