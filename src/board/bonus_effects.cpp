#include "board/bonus_effects.h"

#include "board/board_model.h"
#include "board/level_records.h"

namespace teatime {

namespace {

// How far the screen swings, in cells: a line bonus nudges it, a bomb shakes it, a pair of bonuses
// shakes it hardest.
constexpr float kLineShake = 0.06f;
constexpr float kBombShake = 0.12f;
constexpr float kColourBombShake = 0.08f;
constexpr float kPairShake = 0.18f;
constexpr float kTwoColourBombsShake = 0.22f;

constexpr float kRow = 0.0f;
constexpr float kColumn = 90.0f;

} // namespace

EffectPlan PlanBonusEffect(int32_t kind, GridPos centre, std::optional<GridPos> partner) {
    EffectPlan plan;
    switch (kind) {
    case bonus_code::line_row:
    case bonus_code::line_column:
        plan.Add({EffectPiece::beam, centre, kind == bonus_code::line_row ? kRow : kColumn, 1.0f});
        plan.Add({EffectPiece::blast, centre, 0.0f, 0.5f});
        plan.shake = kLineShake;
        break;
    case bonus_code::bomb:
        plan.Add({EffectPiece::blast, centre, 0.0f, 1.0f});
        plan.shake = kBombShake;
        break;
    case effect_kind::colour_bomb:
    case effect_kind::colour_bomb_with_bonus:
        // The bolts follow from the lightning itself; the converted bonuses fire one by one later.
        plan.Add({EffectPiece::charge, centre, 0.0f, 1.0f});
        plan.shake = kColourBombShake;
        break;
    case effect_kind::two_colour_bombs:
        plan.Add({EffectPiece::charge, centre, 0.0f, 1.5f});
        if (partner) {
            plan.Add({EffectPiece::charge, *partner, 0.0f, 1.5f});
        }
        plan.Add({EffectPiece::flash, centre, 0.0f, 1.0f});
        plan.shake = kTwoColourBombsShake;
        break;
    case effect_kind::two_bombs:
        // Reaches two cells around the centre: a blast of five cells across, the partner's beside it.
        plan.Add({EffectPiece::blast, centre, 0.0f, 1.7f});
        if (partner) {
            plan.Add({EffectPiece::blast, *partner, 0.0f, 1.0f});
        }
        plan.shake = kPairShake;
        break;
    case effect_kind::two_lines:
        plan.Add({EffectPiece::beam, centre, kRow, 1.0f});
        plan.Add({EffectPiece::beam, centre, kColumn, 1.0f});
        plan.Add({EffectPiece::blast, centre, 0.0f, 0.8f});
        plan.shake = kPairShake;
        break;
    case effect_kind::line_with_bomb:
        plan.Add({EffectPiece::wide_beam, centre, kRow, 1.0f});
        plan.Add({EffectPiece::wide_beam, centre, kColumn, 1.0f});
        plan.Add({EffectPiece::blast, centre, 0.0f, 1.2f});
        plan.shake = kPairShake;
        break;
    default:
        break;
    }
    return plan;
}

} // namespace teatime
