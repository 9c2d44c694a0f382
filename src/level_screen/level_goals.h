#pragma once

// What a level asks of the player and how far the player has come: the one goal kind of the level and
// what is left of it, the score, and the stars the score earns. Plain rules; the level screen shows
// what they say.
//
// A level has one goal kind, taken in this order: a target score, ice, fruit (cherries and apples),
// colours. A board event of the level's kind sends an icon to the goal panel (`Wants`), and the count
// drops when the icon lands (`Land`). Icons already in flight still land after a count reached zero:
// a fruit count goes on below zero, a colour stays at zero.

#include <array>
#include <cstdint>

#include "board/board_records.h"
#include "board/level_records.h"

namespace teatime {

class level_goals {
  public:
    // What a landed icon did to the panel.
    struct Landing {
        // The icon counted for the level's goal.
        bool counted = false;
        // Its panel now shows this count ...
        int32_t left = 0;
        // ... or its checkmark: the panel's own count has just reached zero.
        bool ticked = false;
        // The whole goal is met with this icon.
        bool complete = false;
    };

    // A new attempt: the level's goal counts and star scores, no score yet.
    void Start(const LevelSave& level);

    // score, ice, fruits or elements; score for a level without any goal.
    GoalType Kind() const { return kind_; }
    // What is left of `t` (ice, cheery, apple, a colour), or the target score for `score`; 0 for what the
    // level does not ask.
    int32_t Left(GoalType t) const;
    // A board event of kind `t` flies to the panel: the level asks for it and some is still left. On a
    // level with a target score the points fly too; elsewhere they count at once (`AddScore`).
    bool Wants(GoalType t) const;
    // An icon of kind `t` carrying `count` has reached the panel.
    Landing Land(GoalType t, int32_t count);

    int32_t Score() const { return score_; }
    void AddScore(int32_t points) { score_ += points; }
    // The score that earns 1, 2 and 3 stars.
    const std::array<int32_t, 3>& StarScores() const { return star_scores_; }
    // The stars of a won level with `level_score`: three above the three-star score, two above the
    // two-star score, one otherwise.
    int32_t StarsFor(int32_t level_score) const;

  private:
    GoalType kind_ = GoalType::score;
    int32_t target_score_ = 0;
    int32_t ice_ = 0;
    int32_t cherries_ = 0;
    int32_t apples_ = 0;
    // pink, violet, red, orange, cyan, blue: the colour code minus 1.
    std::array<int32_t, 6> colours_{};
    int32_t score_ = 0;
    std::array<int32_t, 3> star_scores_{};
};

} // namespace teatime
