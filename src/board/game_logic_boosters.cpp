// game_logic: the bar's boosters on the board: arming the hammer, the black cookie and the free swap, and
// the pointer picking their target. What each does when it acts is the board model's.

#include "board/board_reports.h"
#include "board/game_logic.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace teatime {

// Arming works only from wait_turn, so a false return leaves the board's state as it was and two
// boosters held in the state cannot be armed over each other.
bool game_logic::RemoveOneElement() {
    if (model_.State() != TurnState::wait_turn) {
        return false;
    }
    model_.SetState(TurnState::wait_remove_boster);
    return true;
}

// The state is checked first, so a cancel that comes after the board has moved on does not force
// it back to wait_turn.
void game_logic::CancelRemoveOneElement() {
    if (model_.State() == TurnState::wait_remove_boster) {
        model_.SetState(TurnState::wait_turn);
    }
}

bool game_logic::BlackCookieActivate() {
    if (model_.State() != TurnState::wait_turn) {
        return false;
    }
    model_.SetState(TurnState::wait_black_coockie);
    return true;
}

void game_logic::CancelBlackCoockieBooster() {
    if (model_.State() == TurnState::wait_black_coockie) {
        model_.SetState(TurnState::wait_turn);
    }
}

bool game_logic::ChangeElementsWithoutStep() {
    if (model_.State() != TurnState::wait_turn) {
        return false;
    }
    // Unlike the other two, the free swap is armed by this flag alone: the state stays wait_turn.
    use_step_ = false;
    return true;
}

void game_logic::CancelChangeElementsWithoutStep() {
    use_step_ = true;
}

void game_logic::PCInputBoster() {
    const Input& input = GetEngine().GetInput();
    if (!input.GetMouseButtonDown(MouseButton::left)) {
        return;
    }
    // Every other state falls to BlackCookieBoster, which checks for its own state and so ignores
    // a press that no booster waits for.
    if (model_.State() == TurnState::wait_remove_boster) {
        RemoveBoster(input.MousePosition());
    } else {
        BlackCookieBoster(input.MousePosition());
    }
}

void game_logic::MobileInputBoster() {
    const Input& input = GetEngine().GetInput();
    // The count is tested before touch 0 is read, and only the frame on which that touch begins
    // counts, so a held finger does not act repeatedly.
    if (input.TouchCount() == 0 || input.GetTouch(0).phase != TouchPhase::began) {
        return;
    }
    if (model_.State() == TurnState::wait_remove_boster) {
        RemoveBoster(input.GetTouch(0).position);
    } else {
        BlackCookieBoster(input.GetTouch(0).position);
    }
}

bool game_logic::RemoveBoster(Vec2 screen_pos) {
    const FieldCell* cell = CellUnderPointer(screen_pos);
    // A press off the cells gives null, and the order of the tests keeps RemoveAt from being
    // reached with it.
    return model_.State() == TurnState::wait_remove_boster && cell != nullptr &&
           RemoveAt(GridPos{cell->x, cell->y});
}

bool game_logic::BlackCookieBoster(Vec2 screen_pos) {
    const FieldCell* cell = CellUnderPointer(screen_pos);
    return model_.State() == TurnState::wait_black_coockie && cell != nullptr &&
           BlackCookieAt(GridPos{cell->x, cell->y});
}

void game_logic::BoosterActed(LevelBooster kind) {
    // The free swap lasts for one use, so swaps cost a step again from here; the flag is restored
    // before the bar is told.
    if (kind == LevelBooster::free_swap) {
        use_step_ = true;
    }
    if (main_gui_) {
        main_gui_->BoosterUsed(kind);
    }
}

} // namespace teatime
