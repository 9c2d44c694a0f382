#pragma once

// Finds the levels that cannot be played as stored, for the level tool and the editor.

#include "board/level_records.h"

#include <string>
#include <vector>

namespace teatime {

struct LevelProblem {
    size_t index = 0;       // position in the collection
    int32_t level_name = 0; // the level's own number
    std::string message;
};

// The problems of one level, in a fixed order; empty when the level can be played:
// - `field` and `elements` differ in size, or the board is empty;
// - `max_types` outside 1 to 6;
// - no goal at all;
// - a colour goal that cannot be met: the colour is above `max_types`, so the board never
//   deals it, and fewer of it are preset than the goal asks for;
// - a cell type code or a preset element code the board does not know;
// - a negative step count;
// - a top row of holes only: new sweets come in at the top row, so none ever would;
// - no line-free colouring: the cells that get a random colour cannot be coloured with
//   `max_types` colours, together with the preset elements, so that no three of one colour
//   stand in a row or a column.
std::vector<std::string> CheckLevel(const LevelSave& level);

// Every level's problems, then those of the tutorials: a tutorial for a level the collection does not
// have, a second tutorial for one level, and the forced moves that cannot be played (tutorial_check.h).
std::vector<LevelProblem> CheckLevels(const AllLevels& levels);

// The goals a level names that the level screen will not count: it counts one goal kind, the first the
// level has of score, ice, fruit (cherries and apples together) and colours. Not a fault, since the level
// editor itself writes the ice count of a score level that has ice, but worth a designer's look.
std::vector<std::string> UncountedGoals(const LevelSave& level);

// The cells of `field` that no sweet can fall or slide into: once their first sweet (the one the level
// deals) is cleared they stay empty for the rest of the level. New sweets come in at the top row's cells
// that are not holes; a sweet falls straight down, over a run of holes in one move, and slides down to a
// diagonal neighbour whose own column has a hole above it (board_rules.h). Only holes count as walls:
// boxes, cookies and blots go in play, so a cell walled in by them alone is not reported. Column by
// column, bottom to top.
std::vector<GridPos> NeverRefilledCells(const Grid2D<CellType>& field);

// What is worth a designer's look without stopping the level from being played: the goals the level
// screen will not count, then the cells that are never refilled.
std::vector<std::string> LevelNotes(const LevelSave& level);
std::vector<LevelProblem> LevelNotes(const AllLevels& levels);

// Whether a line-free colouring of the level's random cells exists. `budget` bounds the
// backtracking steps; when it runs out `decided` is false and the answer means nothing.
bool LineFreeColouringExists(const LevelSave& level, bool* decided = nullptr, long budget = 1'000'000);

} // namespace teatime
