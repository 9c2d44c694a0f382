/*
 * Drives a level's forced moves on the live board and leaves the question of which move is current
 * to tutorial_steps. SetTutorial installs this object as the board's swap filter and shows the
 * first move; from then on SwapMade clears the fog and asks TutorialStep for the next one, until
 * the moves run out and TutorialEnd takes the filter off. Meanwhile Update waits until the board
 * is ready for a turn and checks once per shown move that it can still make a line.
 */
#include "tutorial/board_tutorial.h"

#include "board/board_trace.h"
#include "board/game_logic.h"
#include "board/tutorial_check.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"
#include "services/analitics.h"
#include "services/analytics_events.h"
#include "tutorial/tutorial_hand.h"

namespace teatime {

void board_tutorial::ReadSettings(SettingsReader& settings) {
    settings.Get("tutorial_fog", tutorial_fog);
    settings.Get("tut_hand", tut_hand);
}

void board_tutorial::Start() {
    Bind();
    // SetTutorial may have run before Start, so the IsTutorial test keeps a hand that is already
    // on show.
    if (tutorial_hand* hand = tut_hand.get(); hand != nullptr && !IsTutorial()) {
        hand->Object().SetActive(false);
    }
}

// Start and SetTutorial both call this, whichever comes first. The flag is set before the search,
// so a scene without a board is not searched again.
void board_tutorial::Bind() {
    if (bound_) {
        return;
    }
    bound_ = true;
    board_ = Handle<game_logic>(GetEngine().FindObjectOfType<game_logic>());
    trace_ = GetEngine().Get<board_trace>();
}

void board_tutorial::SetTutorial(const std::vector<TutorialMoves>& moves, int32_t level_name) {
    Bind();
    game_logic* board = board_.get();
    if (board == nullptr || moves.empty() || IsTutorial()) {
        return;
    }
    level_name_ = level_name;
    steps_.SetTutorial(moves);
    board->SetSwapFilter(this);
    TutorialStep();
}

void board_tutorial::TutorialStep() {
    // With two moves the first two calls show steps 0 and 1; the third returns false and leaves
    // CurrentStep at 2.
    if (!steps_.TutorialStep()) {
        TutorialEnd();
        return;
    }
    // The board may still be settling when a move is shown, so the check is left to Update and
    // starts afresh for each move.
    move_checked_ = false;
    const TutorialMoves& move = *steps_.CurrentMove();
    if (trace_ != nullptr) {
        trace_->TutorialShown(steps_.CurrentStep(), move.firs_element, move.second_element);
    }
    HideOtherTutorialElements(move);
}

void board_tutorial::HideOtherTutorialElements(const TutorialMoves& move) {
    const game_logic* board = board_.get();
    if (board == nullptr) {
        return;
    }
    if (tutorial_fog) {
        for (GridPos p : tutorial_steps::FogCells(move, board->Level().field)) {
            fog_objs.emplace_back(GetEngine().Instantiate(tutorial_fog, board->CellPosition(p.x, p.y), &Object()));
        }
    }
    CreateTutorialHand(move.firs_element, move.second_element);
}

void board_tutorial::CreateTutorialHand(GridPos sp2, GridPos ep) {
    const game_logic* board = board_.get();
    tutorial_hand* hand = tut_hand.get();
    if (board == nullptr || hand == nullptr) {
        return;
    }
    hand->Object().SetActive(true);
    const Vec2 from = board->CellPosition(sp2.x, sp2.y);
    const Vec2 to = board->CellPosition(ep.x, ep.y);
    hand->Init(from, to);
    // Where the hand slides on the screen, for whoever follows it from outside (the window tests).
    if (const Camera* camera = GetEngine().MainCamera()) {
        const Vec2 a = camera->WorldToScreen(from);
        const Vec2 b = camera->WorldToScreen(to);
        const auto point = [](Vec2 p) {
            // Adding a half before the cast rounds positive coordinates to the nearest pixel: 12.6
            // gives 13 and 12.4 gives 12.
            return std::to_string(static_cast<int>(p.x + 0.5f)) + " " + std::to_string(static_cast<int>(p.y + 0.5f));
        };
        Log("Tutorial step " + std::to_string(steps_.CurrentStep()) + ": the hand slides from " + point(a) +
            " to " + point(b));
    }
}

void board_tutorial::TutorialReady() {
    if (tutorial_hand* hand = tut_hand.get()) {
        hand->Object().SetActive(false);
    }
}

void board_tutorial::ClearTutorialFog() {
    for (const ObjectRef& fog : fog_objs) {
        if (SceneObject* o = fog.get()) {
            GetEngine().Destroy(o);
        }
    }
    fog_objs.clear();
}

void board_tutorial::SwapMade() {
    ClearTutorialFog();
    TutorialStep();
}

void board_tutorial::TutorialEnd() {
    ClearTutorialFog();
    TutorialReady();
    if (game_logic* board = board_.get()) {
        board->SetSwapFilter(nullptr);
    }
    if (trace_ != nullptr) {
        trace_->TutorialEnded(steps_.CurrentStep());
    }
    Log("TutorialEnd " + std::to_string(steps_.CurrentStep()));
    analitics::SendEvent(GetEngine(), analytics_event::TutorialEnded(level_name_, steps_.CurrentStep()));
}

void board_tutorial::Update() {
    if (!IsTutorial() || move_checked_) {
        return;
    }
    const game_logic* board = board_.get();
    if (board == nullptr) {
        TutorialEnd();
        return;
    }
    // Cells seen in the middle of a cascade say nothing about the board the player will get, so
    // the check waits for a turn.
    if (board->State() != TurnState::wait_turn) {
        return;
    }
    move_checked_ = true;
    const TutorialMoves& move = *steps_.CurrentMove();
    if (!SwapMakesLine(board->Cells(), move.firs_element, move.second_element)) {
        Log("TutorialEnd: the forced move " + std::to_string(steps_.CurrentStep()) +
            " makes no line on this board");
        // TutorialEnd does not change steps_, so the steps are ended first. CurrentStep stays as
        // it is: if move 1 cannot be made, the reports say 1, the number of moves made before it.
        steps_.End();
        TutorialEnd();
    }
}

uint64_t board_tutorial::IdleFrames(const FrameSteps&, uint64_t limit) const {
    return IsTutorial() && !move_checked_ ? 0 : limit;
}

} // namespace teatime
