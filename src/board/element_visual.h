#pragma once

// element_visual: moves one element's object across the board, one step at a time. While it moves
// the element is not at rest, and every board rule leaves it alone.

#include "board/board_records.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

#include <memory>

namespace teatime {

class Animator;
class game_logic;

class element_visual : public Component {
  public:
    Handle<game_logic> logic;
    bool is_landing = true;
    bool escape = false; // on the last move out of the board
    float cells_offset = 1.0f;
    GridPos directon;
    int32_t steps = 5;
    float step_time = 0.001f;
    float step_timer = 0.0f;
    int32_t step = 0;
    // The cell being left: it keeps the element until the move ends, so nothing else enters it.
    FieldCell* from_cell = nullptr;
    Handle<Animator> anim;
    FieldCell* escape_cell = nullptr; // the cell of a fruit on its way out
    bool pause = false;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    // Starts a move by `p` cells: `to` takes `from`'s element (or `e` when there is no `from`).
    void StartAnimation(GridPos p, FieldCell* from, FieldCell* to, const std::shared_ptr<FieldElement>& e,
                        bool fast);
    void ChangeElementsInCells(FieldCell* from, FieldCell* to, const std::shared_ptr<FieldElement>& e);
    // A fruit leaves the board: it goes on straight down, then makes one more move out.
    void EscapeElement(FieldCell* e);
    void EscapeFruit();
    void SetPause(bool p) { pause = p; }
    // The last event of the "death" animation.
    void DestroyEl();

    // The cell the element is moving into, or holds when at rest.
    FieldCell* DestinationCell() const { return to_cell_; }
    void SetCell(FieldCell* cell) { to_cell_ = cell; }
    // The element is gone from the board at once: neither cell of a move in progress keeps it.
    void ReleaseCells(const FieldElement* element);

  private:
    FieldCell* to_cell_ = nullptr;
};

} // namespace teatime
