/*
 * Keeps an index into a list of forced moves and answers questions about the move it points at.
 * SetTutorial puts the index at -1 and TutorialStep raises it; the input filters ask CurrentMove,
 * so they refuse every cell and swap before the first step and after the end.
 */
#include "tutorial/tutorial_steps.h"

#include <algorithm>

namespace teatime {

void tutorial_steps::SetTutorial(std::vector<TutorialMoves> moves) {
    tutorial_moves_ = std::move(moves);
    tutorial_cur_step_ = -1;
    is_tutorial_ = true;
}

bool tutorial_steps::TutorialStep() {
    if (!is_tutorial_) {
        return false;
    }
    ++tutorial_cur_step_;
    if (tutorial_cur_step_ >= MoveCount()) {
        // With three moves the fourth call ends the tutorial with the index at 3; later calls
        // return at the first test and leave it there.
        tutorial_cur_step_ = MoveCount();
        is_tutorial_ = false;
        return false;
    }
    return true;
}

const TutorialMoves* tutorial_steps::CurrentMove() const {
    if (!is_tutorial_ || tutorial_cur_step_ < 0 || tutorial_cur_step_ >= MoveCount()) {
        return nullptr;
    }
    // The pointer leads into tutorial_moves_, so it must not be kept across the next SetTutorial.
    return &tutorial_moves_[static_cast<size_t>(tutorial_cur_step_)];
}

bool tutorial_steps::TakesCell(GridPos at) const {
    const TutorialMoves* move = CurrentMove();
    return move != nullptr && (at == move->firs_element || at == move->second_element);
}

bool tutorial_steps::TakesSwap(GridPos a, GridPos b) const {
    const TutorialMoves* move = CurrentMove();
    return move != nullptr && ((a == move->firs_element && b == move->second_element) ||
                               (a == move->second_element && b == move->firs_element));
}

std::vector<GridPos> tutorial_steps::FogCells(const TutorialMoves& move, const Grid2D<CellType>& field) {
    std::vector<GridPos> fog;
    const auto free = [&](GridPos p) {
        return p == move.firs_element || p == move.second_element ||
               std::find(move.addetive_elements.begin(), move.addetive_elements.end(), p) !=
                   move.addetive_elements.end();
    };
    // A 3 by 3 field with one hole, two move cells and no `addetive_elements` gives 6 cells of
    // fog.
    for (int32_t x = 0; x < field.width; ++x) {
        for (int32_t y = 0; y < field.height; ++y) {
            if (field.at(x, y) != CellType::hole && !free(GridPos{x, y})) {
                fog.push_back(GridPos{x, y});
            }
        }
    }
    return fog;
}

} // namespace teatime
