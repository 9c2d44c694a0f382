#pragma once

// element_visual: the movement of one element's object across the board. The board's model decides
// every move and every step; this component takes the steps on the scene, and ends the object when its
// "death" animation is over.

#include "board/board_model.h"
#include "board/board_records.h"
#include "platform/scene/component.h"

namespace teatime {

class element_visual : public Component {
  public:
    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;

    // How the scene times a move: `steps` steps of at least `step_time` seconds.
    MoveTiming Timing() const { return MoveTiming{steps_, step_time_}; }
    // A move of one cell is `steps` steps of `cell_size` / `steps` world units.
    void SetCellSize(float cell_size) { step_length_ = cell_size / static_cast<float>(steps_); }
    // One step in `direction`.
    void Step(GridPos direction);
    // The last event of the "death" animation.
    void DestroyEl();

  private:
    int32_t steps_ = 5;
    float step_time_ = 0.001f;
    float step_length_ = 1.0f;
};

} // namespace teatime
