#pragma once

// board_tutorial: the tutorial of a level on the scene. The level screen starts it with the level's forced
// moves once the level's opening (and its dialogue) is over. For each move it covers every other cell of
// the board with fog, shows the hand sliding from the move's first cell to its second, and holds the
// board to that one swap; when the swap has stayed it clears the fog and shows the next move, while the
// board is still settling. After the last move the hand hides, the analytics event "<level>G_TC_<moves>"
// goes out and the level plays on as usual.
//
// A forced move that the board as it has settled cannot make (its elements have been taken by a cascade
// the player could not control) ends the tutorial there, so the player is never held to a move that
// cannot be made. A swap that makes no line goes back and the same move stays shown.

#include "board/level_records.h"
#include "board/swap_filter.h"
#include "level_screen/level_screen_links.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "tutorial/tutorial_steps.h"

#include <cstdint>
#include <vector>

namespace teatime {

class board_trace;
class game_logic;
class tutorial_hand;

class board_tutorial : public swap_filter, public level_tutorial {
  public:
    // Scene content: the fog tile and the hand among the level screen's interface.
    TemplateRef tutorial_fog;
    Handle<tutorial_hand> tut_hand;

    void ReadSettings(SettingsReader& settings) override;
    void Start() override;
    void Update() override;
    // A frame skipped unless a forced move waits to be checked against the board.
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override;

    // level_tutorial: starts the forced moves on the board.
    void SetTutorial(const std::vector<TutorialMoves>& moves, int32_t level_name) override;
    void TutorialStep();
    void HideOtherTutorialElements(const TutorialMoves& move);
    void ClearTutorialFog();
    void TutorialEnd();
    bool IsTutorial() const { return steps_.IsTutorial(); }
    const tutorial_steps& Steps() const { return steps_; }
    // The fog tiles now shown.
    const std::vector<ObjectRef>& FogObjects() const { return fog_objs; }

    // swap_filter
    bool TakesCell(GridPos at) const override { return steps_.TakesCell(at); }
    bool TakesSwap(GridPos a, GridPos b) const override { return steps_.TakesSwap(a, b); }
    void SwapMade() override;

  private:
    void Bind();
    void CreateTutorialHand(GridPos sp2, GridPos ep);
    void TutorialReady();

    tutorial_steps steps_;
    std::vector<ObjectRef> fog_objs;
    Handle<game_logic> board_;
    board_trace* trace_ = nullptr;
    int32_t level_name_ = 0;
    bool bound_ = false;
    // The move shown has been looked at on a settled board.
    bool move_checked_ = false;
};

} // namespace teatime
