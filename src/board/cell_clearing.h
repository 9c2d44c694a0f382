#pragma once

// Clearing one cell (`DestroyElement`): what a hit does to the element in the cell, to the obstacle the
// cell is, and to the obstacles next to it. The rules work on the cells alone and tell the board what to
// show, play and count through `clear_events`.

#include "audio/audio_type.h"
#include "board/board_records.h"

namespace teatime {

// The effect objects a clear leaves at a cell.
enum class ClearEffect {
    destroy,
    ice,
    wood,
    cookie,
    carton_box,
    cake_box,
    blot,
};

class clear_events {
  public:
    virtual ~clear_events() = default;

    // A moving element, and everything under it, is out of reach of every clear.
    virtual bool IsAtRest(const FieldElement& element) const = 0;
    virtual void MakeEffect(ClearEffect effect, GridPos at) = 0;
    virtual void PlaySound(AudioType sound) = 0;
    virtual void ReportGoal(GoalType goal, int32_t count, GridPos at) = 0;
    // The obstacle of the cell went: it is now `open`, or `ice` after a wood box over ice broke.
    virtual void CellBecame(GridPos at, CellType type) = 0;
    // The element object goes at once, without its death animation; the cell is already empty.
    virtual void RemoveElementNow(FieldElement& element) = 0;
    // The element plays its death animation, which disposes of its object; the cell is already empty.
    virtual void KillElement(FieldElement& element) = 0;
    // A bonus element was hit: it goes off from its cell with the effect of its bonus type.
    virtual void ActivateBonus(GridPos at, int32_t bonus_type) = 0;
    virtual void BlotRemoved() = 0;
};

// Clears the cell at `at`; nested clears through bonuses run to completion inside the call.
void DestroyElement(BoardCells& cells, GridPos at, clear_events& events);

// `TestGoalElement`: a colour counts one unit of its goal kind; boxes, fruits and colour bombs count nothing.
void TestGoalElement(int32_t type, GridPos at, clear_events& events);

} // namespace teatime
