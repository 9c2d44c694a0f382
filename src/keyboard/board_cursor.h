#pragma once

// board_cursor: the keyboard's cursor on the board of a level. The arrow keys move it from cell to cell
// (over holes); Space or Enter presses the cell under it as a tap does (it picks the sweet, or is the
// target of an armed hammer or black cookie), and with a sweet picked a direction swaps it that way;
// Escape or Space again lets the pick go, and Escape without a pick opens the pause window (and closes
// it again; on the window asking whether to leave the level it stays). Every press goes through the board's own commands, so the tutorial's filter, the boosters
// and the pause hold apply as they do to the mouse. The cursor shows once a key is used, on the middle
// of the board (or on the tutorial's sweet), and hides when the mouse or a finger is used.
//
// Its object's child "mark" is the cursor's picture, put on the cell in the world (key_cursor.h).

#include <optional>

#include "board/level_records.h"
#include "keyboard/key_cursor.h"
#include "platform/scene/handle.h"

namespace teatime {

class game_logic;
class gui_manager;

class board_cursor : public key_cursor {
  public:
    void Start() override;

    bool TakeKey(KeyCommand command) override;

    // The cell under the cursor; none while it is hidden.
    std::optional<GridPos> Cell() const;

  private:
    bool InPlay() const;
    bool PauseOpen() const;
    // The cursor on a cell of the board in play, shown.
    bool Show();
    void Place(GridPos at);

    Handle<game_logic> board_;
    Handle<gui_manager> gui_;
    GridPos at_;
    bool placed_ = false;
};

} // namespace teatime
