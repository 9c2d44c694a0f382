#pragma once

// What a player sees when a bonus goes off: a pure plan, from the kind of firing and its cells, of the
// effect pieces to show and how hard the screen shakes. The board's view makes the pieces; nothing of
// the board's rules or timing depends on them.

#include "board/board_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace teatime {

enum class EffectPiece : uint8_t {
    beam,      // a streak along the row through the cell (turned 90 degrees: the column), running out both ways
    wide_beam, // the same three cells wide
    blast,     // a shock ring, a flash and sugar sparks flying out from the cell
    charge,    // sparks drawn into a colour bomb as its lightning starts
    flash,     // the whole board lights up once (left out under reduced motion)
};

struct EffectShot {
    EffectPiece piece = EffectPiece::blast;
    GridPos at;
    float rotation = 0.0f; // degrees, counter-clockwise
    float scale = 1.0f;
    bool operator==(const EffectShot&) const = default;
};

struct EffectPlan {
    std::array<EffectShot, 5> shots{};
    size_t count = 0;
    // The first swing of the screen's shake, in cells; 0: none.
    float shake = 0.0f;

    std::span<const EffectShot> Shots() const { return {shots.data(), count}; }
    void Add(EffectShot shot) { shots[count++] = shot; }
};

// `kind` is a bonus code (line row, line column, bomb) or one of `effect_kind`'s; `partner` is the
// cell of the bonus swapped with it, if any.
EffectPlan PlanBonusEffect(int32_t kind, GridPos centre, std::optional<GridPos> partner);

} // namespace teatime
