#pragma once

// What must hold on the board after every frame, whatever the player does: every element in one cell
// (two while it falls or slides), none in a hole, cookie or blot cell, none that has lost its
// object, and the board in one of its known states.

#include "board/board_model.h"
#include "board/board_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace teatime::sim {

// Appends one line per broken rule to `out` (at most 100 lines in all, so a broken board cannot flood it).
// `has_object` tells whether an element is shown on the scene.
void CheckBoard(std::string_view state, const BoardCells& cells,
                const std::function<bool(const FieldElement&)>& has_object, uint64_t frame,
                std::vector<std::string>& out);

// The same for the model's record of changed cells: every cell that reads otherwise than the last settling
// pass left it must have been marked by the write that changed it, or the next pass would not look there.
void CheckChangeMarks(const board_model& model, uint64_t frame, std::vector<std::string>& out);

} // namespace teatime::sim
