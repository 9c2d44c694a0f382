/*
 * Reduces a level record to one goal kind and counts it down as icons land. Start fixes the kind
 * and its counts, Wants then tells from the remaining count whether a board event should fly, and
 * Land applies the icon on arrival. Since the count moves only on landing, more icons can be in
 * flight than are still needed, and Land has to accept the surplus.
 */
#include "level_screen/level_goals.h"

#include <algorithm>

namespace teatime {

namespace {

bool IsColour(GoalType t) {
    return t >= GoalType::pink && t <= GoalType::blue;
}

size_t ColourIndex(GoalType t) {
    return static_cast<size_t>(static_cast<int32_t>(t) - static_cast<int32_t>(GoalType::pink));
}

} // namespace

// The reset comes first, so a record without any goal keeps kind score with target 0, which Land
// never reports as complete.
void level_goals::Start(const LevelSave& level) {
    *this = level_goals{};
    star_scores_ = {level.one_star_score, level.two_star_score, level.three_star_score};
    const std::array<int32_t, 6> colours = {level.goal_pink,   level.goal_violet, level.goal_red,
                                            level.goal_orange, level.goal_cyan,   level.goal_blue};
    if (level.goal_score > 0) {
        kind_ = GoalType::score;
        target_score_ = level.goal_score;
    } else if (level.goal_ices > 0) {
        kind_ = GoalType::ice;
        ice_ = level.goal_ices;
    } else if (level.goal_cherrys > 0 || level.goal_apples > 0) {
        kind_ = GoalType::fruits;
        cherries_ = level.goal_cherrys;
        apples_ = level.goal_apples;
    } else if (std::any_of(colours.begin(), colours.end(), [](int32_t c) { return c > 0; })) {
        kind_ = GoalType::elements;
        for (size_t i = 0; i < colours.size(); ++i) {
            // A negative count would never pass the test for zero that completes a colour goal.
            colours_[i] = std::max(colours[i], 0);
        }
    }
}

int32_t level_goals::Left(GoalType t) const {
    switch (t) {
    case GoalType::score:
        return target_score_;
    case GoalType::ice:
        return ice_;
    case GoalType::cheery:
        return cherries_;
    case GoalType::apple:
        return apples_;
    default:
        return IsColour(t) ? colours_[ColourIndex(t)] : 0;
    }
}

bool level_goals::Wants(GoalType t) const {
    // Left gives the full target for score, so points keep flying even after the target is
    // reached.
    return (t == GoalType::score || t == GoalType::ice || t == GoalType::cheery || t == GoalType::apple ||
            IsColour(t)) &&
           Left(t) > 0;
}

level_goals::Landing level_goals::Land(GoalType t, int32_t count) {
    Landing landing;
    if (t == GoalType::score && kind_ == GoalType::score) {
        score_ += count;
        landing.counted = true;
        landing.complete = target_score_ > 0 && score_ >= target_score_;
    } else if (kind_ == GoalType::fruits && (t == GoalType::cheery || t == GoalType::apple)) {
        int32_t& left = t == GoalType::cheery ? cherries_ : apples_;
        --left;
        // Ticked holds only at exactly zero: with one cherry left, the first icon gives 0 and
        // ticks, a late one gives -1 and does not, though complete can be true again.
        landing = {true, left, left == 0, cherries_ <= 0 && apples_ <= 0};
    } else if (t == GoalType::ice && kind_ == GoalType::ice) {
        --ice_;
        landing = {true, ice_, ice_ <= 0, ice_ <= 0};
    } else if (kind_ == GoalType::elements && IsColour(t)) {
        int32_t& left = colours_[ColourIndex(t)];
        --left;
        // Tested before the clamp, so a late colour icon ticks again.
        landing.ticked = left <= 0;
        left = std::max(left, 0);
        landing.counted = true;
        landing.left = left;
        landing.complete = std::all_of(colours_.begin(), colours_.end(), [](int32_t c) { return c == 0; });
    }
    return landing;
}

int32_t level_goals::StarsFor(int32_t level_score) const {
    // Strictly above: with star scores 100, 200 and 300, a score of 300 earns two stars and 301
    // earns three.
    if (level_score > star_scores_[2]) {
        return 3;
    }
    if (level_score > star_scores_[1]) {
        return 2;
    }
    return 1;
}

} // namespace teatime
