#pragma once

// element_visual: the movement of one element's object across the board. The board's model decides
// every move and every step; this component takes the steps on the scene, and ends the object when its
// "death" animation is over.
//
// Where a window draws, each step moves the object in the frame it is taken. Without one nothing looks
// at an element in flight, so its steps are only counted, and taken when its position is next needed:
// `CatchUp` takes them in their order with the same additions, so the position is the one stepping
// frame by frame gives (the board's grid keeps still under its moving elements). A landing puts the
// element on its cell whatever steps it owed.

#include "board/board_model.h"
#include "board/board_records.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"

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
    // Takes the steps still owed; the object then stands where its steps have brought it.
    void CatchUp();
    // Steps taken but not yet shown on the object.
    int32_t StepsOwed() const { return owed_; }
    // The move is over: the object rests at `world`.
    void Land(Vec2 world);
    // The last event of the "death" animation.
    void DestroyEl();

  private:
    int32_t steps_ = 5;
    float step_time_ = 0.001f;
    float step_length_ = 1.0f;
    // Steps owed, all in one direction: a step in another first takes those owed.
    int32_t owed_ = 0;
    GridPos owed_direction_;
};

} // namespace teatime
