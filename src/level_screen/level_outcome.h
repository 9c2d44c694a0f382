#pragma once

// How a level stands, seen from outside the game (the simulator's trace, a replay in the window): the
// result the level screen shows, whether anything is still to happen by itself, and the last two lines
// of a game's trace.
//   {"f":F,"ev":"board","cells":[[[c,t,b],...],...]}    indexed [x][y]: cell type, element type, bonus type
//   {"f":F,"ev":"end","result":"win"|"lose"|"running","score":S,"steps":N,"stars":K}

#include "board/board_records.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace teatime {

class Engine;
class game_logic;
class gui_manager;

struct LevelOutcome {
    std::string result = "running";
    int32_t score = 0;
    int32_t steps = 0;
    int32_t stars = 0;
};

// The level is over for the player once its win or lose window is up.
bool ResultWindowOpen(const gui_manager& gui);
// The same, or the player has left the level from its pause menu: nothing more happens in it.
bool LevelOver(const gui_manager& gui);
// Nothing more happens without the player: the board waits for a turn, the level is still on, and no
// goal icon is on its way to the panel.
bool LevelAtRest(const Engine& engine, const game_logic& board, const gui_manager& gui);
// The result, score, steps and stars as the level screen has them (stars only for a win); a level the
// player left is "running".
LevelOutcome OutcomeOf(const gui_manager& gui);

void WriteBoardLine(std::ostream& out, uint64_t frame, const BoardCells& cells);
void WriteEndLine(std::ostream& out, uint64_t frame, const LevelOutcome& outcome);
// Both lines for the board and the level screen as they are.
std::string EndLines(uint64_t frame, const game_logic& board, const gui_manager& gui);

} // namespace teatime
