#pragma once

// A level played headless: the board in a small scene of its own, a level screen that writes down what
// the board reports, a seeded random source, and the player's input as presses on cells.

#include "board/board_fixture.h"
#include "board/board_reports.h"
#include "board/game_logic.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_store.h"
#include "platform/random/random.h"
#include "support/headless_world.h"

#include <string>
#include <vector>

namespace teatime::test {

// Stands in for the level screen: records every goal event, spent step and ended free swap.
class recording_reports : public board_reports {
  public:
    struct Goal {
        GoalType goal;
        int32_t count;
        std::string from; // name of the cell view the event flies from
    };
    std::vector<Goal> goals;
    int steps_spent = 0;
    int free_swaps_ended = 0;
    std::vector<LevelBooster> boosters_used;
    int32_t steps_left = 0; // what the level end turns into bonuses
    int win_windows = 0;
    int lose_windows = 0;

    void SetGoal(GoalType goal, int32_t count, SceneObject* from) override;
    void SetStep() override { ++steps_spent; }
    void BoosterUsed(LevelBooster kind) override {
        boosters_used.push_back(kind);
        free_swaps_ended += kind == LevelBooster::free_swap ? 1 : 0;
    }
    int32_t GetSteps() const override { return steps_left; }
    void MinusStep() override { --steps_left; }
    void WinAnimationEnded() override { ++win_windows; }
    void LevelLoseEnd() override { ++lose_windows; }

    int32_t Total(GoalType goal) const;
    // The goal kinds of the events, in order, leaving out the score.
    std::vector<GoalType> NonScoreGoals() const;
};

class BoardWorld {
  public:
    explicit BoardWorld(uint64_t seed = 7);

    ::teatime::testing::HeadlessWorld world;
    Random random;
    Device device;
    PrefsStore prefs; // in memory

    game_logic& logic() const { return *logic_; }
    recording_reports& reports() const { return *reports_; }

    // Hands the level to the board, as the level screen does when a level starts.
    void Play(const LevelSave& level);
    // Runs frames until the board waits for the player's turn; false if it did not within `max_frames`.
    bool Settle(int max_frames = 900);
    // A press on one cell, a drag onto another and a release, one frame each.
    void Drag(GridPos from, GridPos to);
    // A tap (press and release) on a cell.
    void Tap(GridPos cell);
    Vec2 ScreenOf(GridPos cell) const;
    std::vector<std::string> Rows() const { return BoardRows(logic_->Cells()); }

  private:
    LevelSave level_;
    game_logic* logic_ = nullptr;
    recording_reports* reports_ = nullptr;
};

} // namespace teatime::test
