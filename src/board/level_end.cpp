// How the board ends a level: a won level turns the steps that are left into line bonuses and fires
// every bonus before the win window opens; a lost level waits for the board to settle and one more
// second, and can still be played on when the player buys steps. Long cascades earn banners and
// fireworks on the way.

#include "board/board_reports.h"
#include "board/game_logic.h"
#include "options/player_options.h"
#include "platform/engine.h"
#include "platform/log/debug_log.h"
#include "platform/random/random.h"

namespace teatime {

namespace {
constexpr float kSpawnWait = 0.2f;
constexpr float kBonusWait = 0.05f;
constexpr float kLoseWait = 1.0f;
constexpr float kFireworkWait = 0.2f;
constexpr int kFireworks = 3;
constexpr int32_t kFirstComboBanner = 3;
constexpr int32_t kLevelCompleteBanner = 100;
} // namespace

void game_logic::CheckCombo() {
    ++combo_count;
    if (combo_count < kFirstComboBanner) {
        return;
    }
    PlaySound(AudioType::fireworks);
    if (main_gui) {
        main_gui->SetAward(combo_count);
    }
    StartSequence(CreateFireworcks());
}

// With the player's reduced motion there are no bursts; the cells are drawn all the same, so the game's
// later draws do not depend on the option.
ResumableTask game_logic::CreateFireworcks() {
    const bool bursts = !CurrentOptions(GetEngine()).reduced_motion;
    for (int i = 0; i < kFireworks; ++i) {
        const int32_t x = Rng().Range(0, max_x);
        const int32_t y = Rng().Range(0, max_y);
        if (bursts) {
            MakeEffectObject(fireworcks, CellPosition(x, y), 0.0f);
        }
        if (i + 1 < kFireworks) {
            co_await Wait(kFireworkWait);
        }
    }
}

// Reports of a goal already complete (a second icon for the last apple) change nothing.
void game_logic::LevelEnd() {
    if (level_end) {
        return;
    }
    if (main_gui) {
        main_gui->SetAward(kLevelCompleteBanner);
    }
    PlaySound(AudioType::level_end);
    level_end = true;
    // An icon that lands after the board settled finds it waiting for a turn; otherwise the next settling
    // of the board starts the conversion.
    if (model_.State() == TurnState::wait_turn) {
        EndStepsToBosters();
    }
}

void game_logic::EndStepsToBosters() {
    Log("EndeStepBoosters");
    if (model_.State() == TurnState::wait_spawn_boosters) {
        return;
    }
    model_.SetState(TurnState::wait_spawn_boosters);
    const int32_t steps = main_gui ? main_gui->GetSteps() : 0;
    if (steps > 0) {
        StartSequence(SpawnBosters(steps));
    } else {
        model_.SetState(TurnState::wait);
        if (main_gui) {
            main_gui->WinAnimationEnded();
        }
    }
}

ResumableTask game_logic::SpawnBosters(int32_t c) {
    if (bosters_spawned) {
        co_return;
    }
    bosters_spawned = true;
    for (int32_t i = 0; i < c; ++i) {
        co_await Wait(kSpawnWait);
        const int32_t x = Rng().Range(0, max_x);
        const int32_t y = Rng().Range(0, max_y);
        // A pick on a cell without an element (a hole, a cookie) spends the step all the same.
        if (model_.Cells().contains(x, y) && model_.Cell(GridPos{x, y}).element) {
            Bonuse bonus;
            bonus.x = x;
            bonus.y = y;
            bonus.element_type = Rng().Range(1, level.max_types + 1);
            bonus.bonus_type = Rng().Range(bonus_code::line_row, bonus_code::line_column + 1);
            GenerateBonusElements(bonus, false, true);
        }
        if (main_gui) {
            main_gui->MinusStep();
        }
    }
    co_await RemoveBonus();
}

// The board refills while the bonuses go off one by one; bonuses that blasts create or move are fired as
// the scan reaches them. The settling afterwards finds no steps left and opens the win window.
ResumableTask game_logic::RemoveBonus() {
    model_.SetState(TurnState::filling);
    for (int32_t x = 0; x < max_x; ++x) {
        for (int32_t y = 0; y < max_y; ++y) {
            FieldCell& cell = model_.Cell(GridPos{x, y});
            if (cell.element && cell.element->bonus_type > bonus_code::none) {
                DestroyElement(cell);
                co_await Wait(kBonusWait);
            }
        }
    }
}

void game_logic::LevelLose() {
    if (level_lose || level_end) {
        return;
    }
    level_lose = true;
}

void game_logic::LevelLoseEnd() {
    model_.SetState(TurnState::wait);
    StartSequence(WaitForLose());
}

ResumableTask game_logic::WaitForLose() {
    if (level_end) {
        co_return;
    }
    co_await Wait(kLoseWait);
    if (main_gui) {
        main_gui->LevelLoseEnd();
    }
}

void game_logic::CancelLevelLose() {
    level_lose = false;
    model_.SetState(TurnState::wait_turn);
}

} // namespace teatime
