#include "board/element_visual.h"

#include "board/game_logic.h"
#include "platform/anim/animator.h"
#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void element_visual::ReadSettings(SettingsReader& settings) {
    settings.Get("steps", steps);
    settings.Get("step_time", step_time);
    if (steps < 1) {
        settings.Fail("steps", "must be at least 1");
    }
}

void element_visual::Awake() {
    logic = Handle<game_logic>(GetEngine().FindObjectOfType<game_logic>());
    anim = Handle<Animator>(GetComponent<Animator>());
    if (logic) {
        cells_offset = logic->cells_offcet / static_cast<float>(steps);
    }
    RegisterOperation("DestroyEl", [this] { DestroyEl(); });
}

void element_visual::Update() {
    if (pause || is_landing || Object().IsDestroyed()) {
        return;
    }
    step_timer += GetEngine().DeltaTime();
    if (step_timer < step_time) {
        return;
    }
    step_timer = 0.0f;
    Transform& t = GetTransform();
    t.SetWorldPosition(t.WorldPosition() + Vec2{cells_offset * static_cast<float>(directon.x),
                                                cells_offset * static_cast<float>(directon.y)});
    if (++step < steps) {
        return;
    }
    is_landing = true;
    step = 0;
    if (from_cell != nullptr) {
        if (to_cell_ != nullptr && from_cell->element == to_cell_->element) {
            from_cell->element.reset();
        }
        from_cell = nullptr;
    }
    if (escape) {
        EscapeFruit();
        return;
    }
    if (escape_cell != nullptr) {
        is_landing = false;
        escape = true;
        directon = GridPos{0, -1};
        return;
    }
    // The steps add up to the move only up to rounding; a resting element sits exactly on its cell.
    if (logic && to_cell_ != nullptr) {
        t.SetWorldPosition(logic->CellPosition(to_cell_->x, to_cell_->y));
    }
}

void element_visual::StartAnimation(GridPos p, FieldCell* from, FieldCell* to,
                                    const std::shared_ptr<FieldElement>& e, bool fast) {
    is_landing = false;
    ChangeElementsInCells(from, to, e);
    from_cell = from;
    to_cell_ = to;
    directon = p;
    if (fast) {
        step_time = 0.0f;
    }
}

void element_visual::ChangeElementsInCells(FieldCell* from, FieldCell* to,
                                           const std::shared_ptr<FieldElement>& e) {
    to->element = from != nullptr ? from->element : e;
}

void element_visual::EscapeElement(FieldCell* e) {
    directon = GridPos{0, -1};
    is_landing = false;
    escape_cell = e;
}

void element_visual::EscapeFruit() {
    if (logic && escape_cell != nullptr) {
        logic->EscapeFruit(*escape_cell);
    }
}

void element_visual::DestroyEl() {
    GetEngine().Destroy(&Object());
}

void element_visual::ReleaseCells(const FieldElement* element) {
    for (FieldCell* cell : {from_cell, to_cell_}) {
        if (cell != nullptr && cell->element.get() == element) {
            cell->element.reset();
        }
    }
    from_cell = nullptr;
    to_cell_ = nullptr;
    escape_cell = nullptr;
}

} // namespace teatime
