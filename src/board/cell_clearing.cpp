#include "board/cell_clearing.h"

#include "board/board_rules.h"

#include <memory>

namespace teatime {

namespace {

void DestroyIce(FieldCell& cell, clear_events& events) {
    const GridPos at{cell.x, cell.y};
    cell.type = CellType::open;
    events.CellBecame(at, CellType::open);
    events.MakeEffect(ClearEffect::ice, at);
    events.ReportGoal(GoalType::ice, 1, at);
    events.PlaySound(AudioType::remove_glass);
}

void DestroyWood(FieldCell& cell, clear_events& events) {
    const GridPos at{cell.x, cell.y};
    cell.type = CellType::open;
    events.CellBecame(at, CellType::open);
    events.MakeEffect(ClearEffect::wood, at);
    events.PlaySound(AudioType::remove_wood);
}

// The wood breaks and leaves its ice.
void DestroyWoodIce(FieldCell& cell, clear_events& events) {
    const GridPos at{cell.x, cell.y};
    cell.type = CellType::ice;
    events.CellBecame(at, CellType::ice);
    events.MakeEffect(ClearEffect::wood, at);
    events.PlaySound(AudioType::remove_wood);
}

void DestroyCookie(FieldCell& cell, clear_events& events) {
    const GridPos at{cell.x, cell.y};
    cell.type = CellType::open;
    events.CellBecame(at, CellType::open);
    events.MakeEffect(ClearEffect::cookie, at);
    events.PlaySound(AudioType::remove_coockie);
}

void DestroyBlot(FieldCell& cell, clear_events& events) {
    const GridPos at{cell.x, cell.y};
    cell.type = CellType::open;
    events.CellBecame(at, CellType::open);
    events.MakeEffect(ClearEffect::blot, at);
    events.BlotRemoved();
    events.PlaySound(AudioType::remove_bloot);
}

void DestroyCartonBox(FieldCell& cell, clear_events& events) {
    const std::shared_ptr<FieldElement> box = std::move(cell.element);
    cell.element.reset();
    events.RemoveElementNow(*box);
    events.MakeEffect(ClearEffect::carton_box, GridPos{cell.x, cell.y});
    events.PlaySound(AudioType::remove_cartoon);
}

// A carton box next to the clear goes whatever it is doing; cookies and blots next to it go too.
// Ice, wood and cake boxes take no damage from a neighbour.
void TestForNeighborDestroy(BoardCells& cells, GridPos at, clear_events& events) {
    ForEachCellWithin(cells, at, board_radius::neighbours, [&](FieldCell& cell) {
        if (cell.element && cell.element->type == element_code::carton_box) {
            DestroyCartonBox(cell, events);
        }
        if (cell.type == CellType::cookie) {
            DestroyCookie(cell, events);
        }
        if (cell.type == CellType::blot) {
            DestroyBlot(cell, events);
        }
    });
}

} // namespace

void TestGoalElement(int32_t type, GridPos at, clear_events& events) {
    if (type >= element_code::pink && type <= element_code::blue) {
        events.ReportGoal(GoalForColour(type), 1, at);
    }
}

void DestroyElement(BoardCells& cells, GridPos at, clear_events& events) {
    FieldCell& cell = cells.at(at.x, at.y);
    if (cell.type == CellType::blot) {
        DestroyBlot(cell, events);
    }
    if (cell.type == CellType::cookie) {
        DestroyCookie(cell, events);
    }
    // Held here: nested clears may empty the cell before this one is done with its element.
    const std::shared_ptr<FieldElement> element = cell.element;
    if (!element || element->is_destroy || !events.IsAtRest(*element)) {
        return;
    }
    if (cell.type == CellType::wood_ice) {
        DestroyWoodIce(cell, events);
        return;
    }
    if (cell.type == CellType::wood_box) {
        DestroyWood(cell, events);
        return;
    }
    element->is_destroy = true;
    if (IsFruit(element->type)) {
        return;
    }
    if (element->type == element_code::carton_box) {
        DestroyCartonBox(cell, events);
        return;
    }
    TestForNeighborDestroy(cells, at, events);
    if (cell.type == CellType::ice) {
        DestroyIce(cell, events);
    }
    if (element->type == element_code::cake_box) {
        events.MakeEffect(ClearEffect::cake_box, at);
    }
    if (element->bonus_type >= 1) {
        events.ActivateBonus(at, element->bonus_type);
    }
    events.MakeEffect(ClearEffect::destroy, at);
    TestGoalElement(element->type, at, events);
    if (cell.element == element) {
        cell.element.reset();
    }
    events.KillElement(*element);
}

} // namespace teatime
