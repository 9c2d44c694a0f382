#include "keyboard/board_cursor.h"

#include "board/game_logic.h"
#include "keyboard/cursor_moves.h"
#include "level_screen/gui_manager.h"
#include "platform/engine.h"

namespace teatime {

namespace {

CursorGrid GridOf(const game_logic& board) {
    return CursorGrid{board.Width(), board.Height(), [&board](GridPos p) {
                          return board.Model().Contains(p) && board.Model().Cell(p).type != CellType::hole;
                      }};
}

} // namespace

void board_cursor::Start() {
    Engine& engine = GetEngine();
    board_ = Handle<game_logic>(engine.FindObjectOfType<game_logic>(true));
    gui_ = Handle<gui_manager>(engine.FindObjectOfType<gui_manager>(true));
    key_cursor::Start();
}

std::optional<GridPos> board_cursor::Cell() const {
    return Shown() ? std::optional<GridPos>(at_) : std::nullopt;
}

bool board_cursor::InPlay() const {
    const gui_manager* gui = gui_.get();
    const game_logic* board = board_.get();
    return gui != nullptr && board != nullptr && board->HasLevel() && gui->State() == ScreenState::game &&
           !board->Paused();
}

bool board_cursor::PauseOpen() const {
    const gui_manager* gui = gui_.get();
    return gui != nullptr && gui->State() == ScreenState::pause;
}

bool board_cursor::Show() {
    game_logic* board = board_.get();
    if (board == nullptr || !board->HasLevel()) {
        return false;
    }
    const CursorGrid grid = GridOf(*board);
    if (Shown() && grid.stands(at_)) {
        return true;
    }
    // Shown again where it was, or first on the middle of the board (the tutorial's sweet).
    const GridPos at = placed_ && grid.stands(at_) ? at_ : CursorStart(grid, [board](GridPos p) {
        return board->IsTutorial() && board->CanPick(p);
    });
    if (at.x >= 0) {
        Place(at);
    }
    return false;
}

void board_cursor::Place(GridPos at) {
    at_ = at;
    placed_ = true;
    if (const game_logic* board = board_.get()) {
        ShowMark(board->CellPosition(at.x, at.y), board->CellSize());
    }
}

bool board_cursor::TakeKey(KeyCommand command) {
    game_logic* board = board_.get();
    gui_manager* gui = gui_.get();
    if (board == nullptr || gui == nullptr) {
        return false;
    }
    if (command == KeyCommand::back) {
        if (PauseOpen()) {
            gui->Pause(false);
            return true;
        }
        // On the window that asks whether to leave the level, Escape stays.
        if (gui->State() == ScreenState::lose_life) {
            gui->LoseLifeCancel();
            return true;
        }
        if (!InPlay()) {
            return false;
        }
        if (board->Selected()) {
            board->DropPick();
        } else {
            gui->Pause(true);
        }
        return true;
    }
    if (!InPlay()) {
        return false;
    }
    // The first key only shows where the cursor is.
    if (!Show()) {
        return true;
    }
    KeyStep step;
    if (DirectionOf(command, step)) {
        const CursorGrid grid = GridOf(*board);
        if (const std::optional<GridPos> picked = board->Selected(); picked && *picked == at_) {
            // With a sweet picked, a direction swaps it with its neighbour that way.
            const GridPos to{at_.x + step.dx, at_.y + step.dy};
            if (grid.stands(to) && board->PressCell(to)) {
                Place(to);
            }
            return true;
        }
        Place(MoveCursor(grid, at_, step));
        return true;
    }
    // Space or Enter: a second press on the picked sweet lets it go.
    if (const std::optional<GridPos> picked = board->Selected(); picked && *picked == at_) {
        board->DropPick();
    } else {
        board->PressCell(at_);
    }
    return true;
}

} // namespace teatime
