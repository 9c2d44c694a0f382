#pragma once

// How a level ended, seen from outside the game (the simulator's trace, a replay in the window): the
// result the level screen shows (gui_manager::Outcome) and the last two lines of a game's trace.
//   {"f":F,"ev":"board","cells":[[[c,t,b],...],...]}    indexed [x][y]: cell type, element type, bonus type
//   {"f":F,"ev":"end","result":"win"|"lose"|"running","score":S,"steps":N,"stars":K}

#include "board/board_records.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace teatime {

class game_logic;
class gui_manager;

struct LevelOutcome {
    std::string result = "running";
    int32_t score = 0;
    int32_t steps = 0;
    int32_t stars = 0;
};

void WriteBoardLine(std::ostream& out, uint64_t frame, const BoardCells& cells);
void WriteEndLine(std::ostream& out, uint64_t frame, const LevelOutcome& outcome);
// Both lines for the board and the level screen as they are.
std::string EndLines(uint64_t frame, const game_logic& board, const gui_manager& gui);

} // namespace teatime
