// board_model: how a level ends, and the reshuffle. A won level turns the steps that are left into line
// bonuses and fires every bonus before the win window opens; a lost level waits for the board to settle
// and one more second, and can still be played on when the player buys steps. A board without a move
// regrows its plain elements.

#include "board/board_model.h"
#include "board/board_rules.h"
#include "platform/random/random.h"

#include <string>

namespace teatime {

namespace {

constexpr float kSpawnWait = 0.2f;
constexpr float kBonusWait = 0.05f;
constexpr float kLoseWait = 1.0f;
constexpr int32_t kLevelCompleteBanner = 100;

// A board whose shape leaves no move however it is coloured would reshuffle for ever; after this many
// reshuffles in a row without a move the level is lost instead.
constexpr int32_t kMaxRenewsWithoutMove = 10;
// A reshuffle that regrows this few cells or fewer cannot give the player anything to play with.
constexpr int32_t kFewestRegrownCells = 2;
// Each changed cell is shown on a frame of its own.
constexpr float kRenewCellWait = 0.001f;

} // namespace

// Reports of a goal already complete (a second icon for the last apple) change nothing.
void board_model::LevelEnd() {
    if (level_end_) {
        return;
    }
    events_.Award(kLevelCompleteBanner);
    PlaySound(AudioType::level_end);
    level_end_ = true;
    // An icon that lands after the board settled finds it waiting for a turn, or done with a lost level's
    // wait (the level screen holds the lose window for the icons in flight); otherwise the next settling
    // of the board, or the end of the lose wait, starts the conversion.
    if (state_ == TurnState::wait_turn || lose_settled_) {
        EndStepsToBosters();
    }
}

void board_model::EndStepsToBosters() {
    WriteLine(log_, "EndeStepBoosters");
    if (state_ == TurnState::wait_spawn_boosters) {
        return;
    }
    state_ = TurnState::wait_spawn_boosters;
    const int32_t steps = events_.StepsLeft();
    if (steps > 0) {
        StartSequence(SpawnBosters(steps));
    } else {
        state_ = TurnState::wait;
        events_.WinSettled();
    }
}

ResumableTask board_model::SpawnBosters(int32_t count) {
    if (bosters_spawned_) {
        co_return;
    }
    bosters_spawned_ = true;
    for (int32_t i = 0; i < count; ++i) {
        co_await Wait(kSpawnWait);
        const int32_t x = random_->Range(0, cells_.width);
        const int32_t y = random_->Range(0, cells_.height);
        // A pick on a cell without an element (a hole, a cookie) spends the step all the same.
        if (Contains(GridPos{x, y}) && Cell(GridPos{x, y}).element) {
            Bonuse bonus;
            bonus.x = x;
            bonus.y = y;
            bonus.element_type = random_->Range(1, max_types_ + 1);
            bonus.bonus_type = random_->Range(bonus_code::line_row, bonus_code::line_column + 1);
            PlaceBonus(bonus, false, true);
        }
        events_.StepTakenOff();
    }
    co_await RemoveBonus();
}

// The board refills while the bonuses go off one by one; bonuses that blasts create or move are fired as
// the scan reaches them. The settling afterwards finds no steps left and opens the win window.
ResumableTask board_model::RemoveBonus() {
    state_ = TurnState::filling;
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            const FieldCell& cell = cells_.at(x, y);
            if (cell.element && cell.element->bonus_type > bonus_code::none) {
                DestroyElement(GridPos{x, y});
                co_await Wait(kBonusWait);
            }
        }
    }
}

void board_model::LevelLose() {
    if (level_lose_ || level_end_) {
        return;
    }
    level_lose_ = true;
}

void board_model::LevelLoseEnd() {
    state_ = TurnState::wait;
    StartSequence(WaitForLose());
}

ResumableTask board_model::WaitForLose() {
    if (level_end_) {
        co_return;
    }
    co_await Wait(kLoseWait);
    // The last goal icon may have landed during the wait: the level was won after all.
    if (level_end_) {
        EndStepsToBosters();
        co_return;
    }
    lose_settled_ = true;
    events_.LoseSettled();
}

void board_model::CancelLevelLose() {
    level_lose_ = false;
    lose_settled_ = false;
    state_ = TurnState::wait_turn;
}

ResumableTask board_model::RenewTask() {
    // Bonuses, boxes and fruit stay; the plain elements go without counting for anything.
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            const FieldCell& cell = cells_.at(x, y);
            if (!CheckCellOpen(cell) || !cell.element || cell.element->bonus_type != 0 ||
                cell.element->type >= element_code::first_custom) {
                continue;
            }
            RemoveElement(GridPos{x, y});
            events_.Effect(ClearEffect::destroy, GridPos{x, y});
            co_await Wait(kRenewCellWait);
        }
    }
    int32_t regrown = 0;
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            const FieldCell& cell = cells_.at(x, y);
            if (!CheckCellOpen(cell) || cell.element) {
                continue;
            }
            ++regrown;
            AddElement(GridPos{x, y}, RandomColour(), bonus_code::none, false, true);
            co_await Wait(kRenewCellWait);
        }
    }
    if (regrown <= kFewestRegrownCells) {
        WriteLine(log_, "RenewField: too few cells to regrow, the level is lost");
        renews_in_row_ = 0;
        LevelLoseEnd();
        co_return;
    }
    if (HasPossibleMove(cells_)) {
        renews_in_row_ = 0;
        // Lines that the new colours made are cleared before the player moves; their cascade takes over.
        if (CheckDoubles(true).empty()) {
            TurnReady();
        } else {
            state_ = TurnState::wait;
        }
        co_return;
    }
    if (++renews_in_row_ >= kMaxRenewsWithoutMove) {
        WriteLine(log_, "RenewField: no move after " + std::to_string(kMaxRenewsWithoutMove) +
                            " reshuffles, the level is lost");
        renews_in_row_ = 0;
        LevelLoseEnd();
        co_return;
    }
    WriteLine(log_, "RenewField");
    StartSequence(RenewTask());
}

} // namespace teatime
