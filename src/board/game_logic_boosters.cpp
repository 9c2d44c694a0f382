// game_logic: the bar's boosters on the board: arming the hammer, the black cookie and the free swap, the
// pointer picking their target, and what each does when it acts.

#include "board/board_reports.h"
#include "board/board_rules.h"
#include "board/board_trace.h"
#include "board/game_logic.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace teatime {

namespace {

// The hammer hits an element that could be swapped; a fruit is only ever brought down, never smashed.
bool HammerTarget(const FieldCell& cell) {
    return CellNotEmptyAndTochable(cell) && !IsFruit(cell.element->type);
}

// The black cookie takes a colour: a plain element or a striped piece or bomb of that colour.
bool BlackCookieTarget(const FieldCell& cell) {
    return CellNotEmptyAndTochable(cell) && cell.element->type >= element_code::pink &&
           cell.element->type <= element_code::blue;
}

} // namespace

bool game_logic::RemoveOneElement() {
    if (model_.State() != TurnState::wait_turn) {
        return false;
    }
    model_.SetState(TurnState::wait_remove_boster);
    return true;
}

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
    use_step = false;
    return true;
}

void game_logic::CancelChangeElementsWithoutStep() {
    use_step = true;
}

void game_logic::PCInputBoster() {
    const Input& input = GetEngine().GetInput();
    if (!input.GetMouseButtonDown(MouseButton::left)) {
        return;
    }
    if (model_.State() == TurnState::wait_remove_boster) {
        RemoveBoster(input.MousePosition());
    } else {
        BlackCookieBoster(input.MousePosition());
    }
}

void game_logic::MobileInputBoster() {
    const Input& input = GetEngine().GetInput();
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
    return model_.State() == TurnState::wait_remove_boster && cell != nullptr &&
           RemoveAt(GridPos{cell->x, cell->y});
}

bool game_logic::BlackCookieBoster(Vec2 screen_pos) {
    const FieldCell* cell = CellUnderPointer(screen_pos);
    return model_.State() == TurnState::wait_black_coockie && cell != nullptr &&
           BlackCookieAt(GridPos{cell->x, cell->y});
}

bool game_logic::RemoveAt(GridPos at) {
    const TurnState state = model_.State();
    if ((state != TurnState::wait_turn && state != TurnState::wait_remove_boster) || !model_.Contains(at) ||
        !HammerTarget(model_.Cell(at))) {
        return false;
    }
    if (trace_ != nullptr) {
        trace_->Booster(LevelBooster::hammer, {at}, main_gui ? main_gui->GetSteps() : 0);
    }
    if (main_gui) {
        main_gui->BoosterUsed(LevelBooster::hammer);
    }
    model_.SetState(TurnState::wait);
    PlayTurnSound(1);
    DestroyElement(model_.Cell(at));
    // A bonus hit by the blow may have started its own sequence ("bonus"); the refill waits for it.
    model_.StartFillWait();
    return true;
}

bool game_logic::BlackCookieAt(GridPos at) {
    const TurnState state = model_.State();
    if ((state != TurnState::wait_turn && state != TurnState::wait_black_coockie) || !model_.Contains(at) ||
        !BlackCookieTarget(model_.Cell(at))) {
        return false;
    }
    if (trace_ != nullptr) {
        trace_->Booster(LevelBooster::black_cookie, {at}, main_gui ? main_gui->GetSteps() : 0);
    }
    if (main_gui) {
        main_gui->BoosterUsed(LevelBooster::black_cookie);
    }
    model_.SetState(TurnState::wait);
    model_.FireColourBombAgainst(at);
    return true;
}

bool game_logic::FreeSwap(GridPos a, GridPos b) {
    if (!CanSwap(a, b)) {
        return false;
    }
    if (trace_ != nullptr) {
        trace_->Booster(LevelBooster::free_swap, {a, b}, main_gui ? main_gui->GetSteps() : 0);
    }
    use_step = true;
    if (main_gui) {
        main_gui->BoosterUsed(LevelBooster::free_swap);
    }
    BeginSwap(a, b);
    StartSequence(ElementChangeAnimation(a, b, false));
    return true;
}

bool game_logic::Mix() {
    if (model_.State() != TurnState::wait_turn) {
        return false;
    }
    if (trace_ != nullptr) {
        trace_->Booster(LevelBooster::mix, {}, main_gui ? main_gui->GetSteps() : 0);
    }
    if (main_gui) {
        main_gui->BoosterUsed(LevelBooster::mix);
    }
    model_.SetState(TurnState::renew);
    RenewField();
    return true;
}

} // namespace teatime
