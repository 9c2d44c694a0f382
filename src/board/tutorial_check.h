#pragma once

// Whether a level's tutorial can be played as written: every forced move swaps two neighbouring elements
// that the level presets, and the swap makes a line (or sets off a pair of bonuses) on the board as it
// stands by then. The board is followed from the preset through the earlier forced moves with the
// board's own line search and bonus rules: a cleared cell and everything above it in its column is taken
// to be left to chance (what falls in there is drawn at random), and so is the whole board once a bonus
// has gone off.

#include "board/board_records.h"
#include "board/level_records.h"

#include <string>
#include <vector>

namespace teatime {

// Swapping the elements of `a` and `b` sets off both at once: a colour bomb with anything that has a
// colour or is a bonus, or two bonuses.
bool BonusPairFires(const FieldElement& a, const FieldElement& b);

// Swapping the elements of the neighbouring cells `a` and `b` makes a line on `cells`, or sets off a
// pair of bonuses. False when either cell holds nothing that can be moved.
bool SwapMakesLine(const BoardCells& cells, GridPos a, GridPos b);

// The first tutorial of the level at position `level` in the collection, or null.
const TutorialData* TutorialOf(const std::vector<TutorialData>& tutorials, int32_t level);

// The problems of `tutorial` on `level`, one line each, empty when every forced move makes its line.
std::vector<std::string> TutorialProblems(const LevelSave& level, const TutorialData& tutorial);

} // namespace teatime
