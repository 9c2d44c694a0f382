#pragma once

// board_cursor: the keyboard's cursor on the board of a level. The arrow keys move it from cell to cell
// (over holes); Space or Enter presses the cell under it as a tap does (it picks the sweet, or is the
// target of an armed hammer or black cookie), and with a sweet picked a direction swaps it that way;
// Escape or Space again lets the pick go, and Escape without a pick opens the pause window (and closes
// it again). Every press goes through the board's own commands, so the tutorial's filter, the boosters
// and the pause hold apply as they do to the mouse. The cursor shows once a key is used, on the middle
// of the board (or on the tutorial's sweet), and hides when the mouse or a finger is used.
//
// Its object's child "mark" is the cursor's picture, put on the cell in the world.

#include <optional>

#include "board/level_records.h"
#include "keyboard/key_receiver.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace teatime {

class game_logic;
class gui_manager;

class board_cursor : public Component, public key_receiver {
  public:
    void Awake() override;
    void Start() override;

    bool TakeKey(KeyCommand command) override;
    void PointerUsed() override;

    // The cell under the cursor; none while it is hidden.
    std::optional<GridPos> Cell() const;

  private:
    bool InPlay() const;
    bool PauseOpen() const;
    // The cursor on a cell of the board in play, shown.
    bool Show();
    void Place(GridPos at);
    void Hide();

    Handle<game_logic> board_;
    Handle<gui_manager> gui_;
    ObjectRef mark_;
    GridPos at_;
    bool shown_ = false;
    bool placed_ = false;
};

} // namespace teatime
