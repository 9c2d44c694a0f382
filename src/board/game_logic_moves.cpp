// game_logic: whether the player still has a move, the hint shown after idling, and the reshuffle that
// regrows the plain elements when no move is left (also the mix booster's work).

#include "board/board_rules.h"
#include "board/game_logic.h"
#include "platform/anim/animator.h"
#include "platform/engine.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene_object.h"

namespace teatime {

namespace {

// A board whose shape leaves no move however it is coloured would reshuffle for ever; after this many
// reshuffles in a row without a move the level is lost instead.
constexpr int32_t kMaxRenewsWithoutMove = 10;

// A reshuffle that regrows this few cells or fewer cannot give the player anything to play with.
constexpr int32_t kFewestRegrownCells = 2;

// Each changed cell is shown on a frame of its own.
constexpr float kRenewCellWait = 0.001f;

} // namespace

int32_t game_logic::CheckPossibleTurns(bool show) {
    FindPossibleMoves(model_.Cells(), possible_moves_);
    if (show) {
        HilightPosibleMoves(possible_moves_);
    }
    return static_cast<int32_t>(possible_moves_.size());
}

void game_logic::HilightPosibleMoves(const std::vector<PossibleMove>& pms) {
    if (pms.empty()) {
        return;
    }
    const PossibleMove& move = pms[static_cast<size_t>(Rng().Range(0, static_cast<int>(pms.size())))];
    const auto hint = [&](GridPos p) {
        const FieldCell& cell = model_.Cell(p);
        if (!cell.element) {
            return;
        }
        if (SceneObject* o = ElementObject(*cell.element)) {
            if (Animator* animator = o->GetComponent<Animator>()) {
                animator->SetTrigger("hint");
            }
        }
    };
    for (const GridPos p : move.static_els) {
        hint(p);
    }
    hint(move.moved_els);
}

void game_logic::HintTimer() {
    hint_timer += GetEngine().DeltaTime();
    if (hint_timer >= hint_time) {
        hint_timer = 0.0f;
        CheckPossibleTurns(true);
    }
}

void game_logic::RenewField() {
    Log("RenewField");
    StartSequence(RenewTask());
}

ResumableTask game_logic::RenewTask() {
    // Bonuses, boxes and fruit stay; the plain elements go without counting for anything.
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            FieldCell& cell = model_.Cell(GridPos{x, y});
            if (!CheckCellOpen(cell) || !cell.element || cell.element->bonus_type != 0 ||
                cell.element->type >= element_code::first_custom) {
                continue;
            }
            DisposeElement(cell);
            Effect(ClearEffect::destroy, GridPos{x, y});
            co_await Wait(kRenewCellWait);
        }
    }
    int32_t regrown = 0;
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            FieldCell& cell = model_.Cell(GridPos{x, y});
            if (!CheckCellOpen(cell) || cell.element) {
                continue;
            }
            ++regrown;
            GenerateElement(cell, false, true, 0);
            co_await Wait(kRenewCellWait);
        }
    }
    if (regrown <= kFewestRegrownCells) {
        Log("RenewField: too few cells to regrow, the level is lost");
        renews_in_row_ = 0;
        LevelLoseEnd();
        co_return;
    }
    if (CheckPossibleTurns(false) > 0) {
        renews_in_row_ = 0;
        // Lines that the new colours made are cleared before the player moves; their cascade takes over.
        model_.SetState(CheckDoubles(true).empty() ? TurnState::wait_turn : TurnState::wait);
        co_return;
    }
    if (++renews_in_row_ >= kMaxRenewsWithoutMove) {
        Log("RenewField: no move after " + std::to_string(kMaxRenewsWithoutMove) +
            " reshuffles, the level is lost");
        renews_in_row_ = 0;
        LevelLoseEnd();
        co_return;
    }
    RenewField();
}

} // namespace teatime
