#pragma once

// board_model: the board of a level as plain records, without scene objects. It holds the cells and
// the elements on them, the moves in progress, the turn state and the fruit still to come, and it
// decides how the board settles: which element falls where, when a move ends, when a fruit leaves.
// What it does is told, in order, to its listener (`board_model_events`), which shows it on the scene
// and writes the trace.
//
// Moves are stepped once a frame by `StepMoves`, in the order the elements were made; an element made
// during the board's own frame step takes its first step in the next frame.
//
// The timed sequences of a turn (a swap's slide, a colour bomb's lightning, the wait for the board to
// fill) run on the board's own clock: `AdvanceClock` is one frame of the board, and a paused board is
// simply not advanced. A sequence waits with `Wait(seconds)` of board time (at least one frame), is
// resumed in the order the sequences were started, and ends with its board (`Reset`, `StopSequences`).

#include "board/board_records.h"
#include "platform/log/debug_log.h"
#include "platform/tasks/task_runner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace teatime {

class Random;

// The turn state. The names are those of the logs and of the board's `state`.
enum class TurnState : uint8_t {
    wait,                // a swap or a timed sequence is under way
    wait_turn,           // the board is at rest and waits for the player's swap
    filling,             // the elements fall and new ones drop in
    bonus,               // a colour bomb is at work
    renew,               // the board is being reshuffled
    wait_remove_boster,  // the hammer booster waits for its target
    wait_black_coockie,  // the black cookie booster waits for its target
    wait_spawn_boosters, // the steps left turn into bonuses after a win
};

std::string_view TurnStateName(TurnState state);
// The state of a name, for the level screen's and the tests' texts; empty for an unknown name.
std::optional<TurnState> TurnStateNamed(std::string_view name);

// How one move is stepped: `steps` steps of at least `step_time` seconds, at most one a frame.
struct MoveTiming {
    int32_t steps = 5;
    float step_time = 0.001f;
};

// What the model tells its view, in the order it happens.
class board_model_events {
  public:
    virtual ~board_model_events() = default;

    // A new element in its cell; `drops_in`: it starts one cell higher and falls into it.
    virtual void ElementAdded(const FieldElement& element, GridPos at, bool drops_in, bool scaleup) = 0;
    // The element leaves the board at once, without its death animation.
    virtual void ElementRemoved(const FieldElement& element) = 0;
    // One step of a move in `direction`, a fraction 1 / steps of a cell.
    virtual void ElementStepped(const FieldElement& element, GridPos direction) = 0;
    // The move ended with the element resting on its cell.
    virtual void ElementLanded(const FieldElement& element, GridPos at) = 0;
    // A fruit left the board from `at`: one unit of its goal.
    virtual void FruitLeft(GridPos at, int32_t type) = 0;
};

class board_model {
  public:
    // Its log lines ("Escape Cherry") go to `log`, its board's engine log in the game; standard error when
    // it is empty.
    explicit board_model(board_model_events& events, LogWriter log = {});
    board_model(const board_model&) = delete;
    board_model& operator=(const board_model&) = delete;

    // A new board for `level`: its cells, without elements, and the fruit its goal asks for. Every
    // element of the old board goes without a word to the view, which is rebuilt with the board.
    void Reset(const LevelSave& level, Random& random);
    void SetMoveTiming(MoveTiming timing) { timing_ = timing; }

    int32_t Width() const { return cells_.width; }
    int32_t Height() const { return cells_.height; }
    const BoardCells& Cells() const { return cells_; }
    BoardCells& Cells() { return cells_; }
    FieldCell& Cell(GridPos at) { return cells_.at(at.x, at.y); }
    const FieldCell& Cell(GridPos at) const { return cells_.at(at.x, at.y); }
    bool Contains(GridPos at) const { return cells_.contains(at.x, at.y); }

    TurnState State() const { return state_; }
    void SetState(TurnState state) { state_ = state; }

    // The fruit: those the goal still asks for, and those on the board now.
    int32_t ApplesToCome() const { return apples_goal_; }
    int32_t CherriesToCome() const { return cherys_goal_; }
    int32_t FruitsOnBoard() const { return fruits_in_level_; }
    // A preset fruit counts as on the board from the start.
    void CountPresetFruit() { ++fruits_in_level_; }

    // Elements.
    // An element of `type` (a colour, a custom element or the colour bomb) carrying `bonus_type`, put in
    // the cell at `at`, which must be empty.
    FieldElement& AddElement(GridPos at, int32_t type, int32_t bonus_type, bool drops_in, bool scaleup);
    // A colour the level deals: one draw of the random source.
    int32_t RandomColour();
    // Takes the element out of the cell (and out of the other cell of its move) at once.
    void RemoveElement(GridPos at);
    // The same for an element known by itself rather than by its cell.
    void ReleaseElement(FieldElement& element);
    // The two cells exchange their elements (the end of a swap).
    void ExchangeElements(GridPos a, GridPos b);
    // The cell the element moves into, or holds at rest; empty once the element has left the board.
    std::optional<GridPos> CellOf(const FieldElement& element) const;
    bool IsAtRest(const FieldElement& element) const { return !element.motion.moving; }
    // The id the next element made will have.
    uint32_t NextElementId() const { return next_id_; }

    // Settling.
    // New elements (or the fruit the goal asks for) drop into the empty open cells of the top row.
    void DropInNewElements();
    // Starts every move that can start; true when nothing moves or can move any more.
    bool Collapse();
    // Advances every move by the frame's `delta` seconds. `BeginFrame` marks the start of the board's
    // frame step: elements made after it wait for the next frame's `StepMoves`.
    void BeginFrame() { ++frame_; }
    void StepMoves(float delta);
    // Moves started from now on take no time between their steps.
    void SetFastCollapse() { fast_ = true; }

    // Timed sequences.
    // Runs `sequence` at once up to its first wait; from then on it goes on as the board's clock advances.
    void StartSequence(ResumableTask sequence);
    // One frame of the board's clock: `delta` seconds pass, and every sequence whose wait is over goes on.
    void AdvanceClock(float delta);
    // Ends every sequence of this board (a board being taken away).
    void StopSequences() { sequences_.StopAll(); }
    size_t RunningSequences() const { return sequences_.RunningCount(); }

  private:
    std::shared_ptr<FieldElement> NewElement();
    void StartMove(GridPos direction, std::optional<GridPos> from, GridPos to,
                   const std::shared_ptr<FieldElement>& element);
    void StartExit(const std::shared_ptr<FieldElement>& element, GridPos cell);
    void KeepMoving(const std::shared_ptr<FieldElement>& element);
    bool MoveElementDown(GridPos at);
    void CheckForFruits(GridPos at);
    void EscapeFruit(GridPos at);
    void EndMove(FieldElement& element);
    void StopMoving(FieldElement& element);

    board_model_events& events_;
    LogWriter log_;
    Random* random_ = nullptr;
    int32_t max_types_ = 1;
    BoardCells cells_;
    TurnState state_ = TurnState::wait;
    MoveTiming timing_;
    bool fast_ = false;
    int32_t apples_goal_ = 0;
    int32_t cherys_goal_ = 0;
    int32_t fruits_in_level_ = 0;
    uint32_t next_id_ = 0;
    uint64_t frame_ = 0;
    // The moving elements, oldest first: the order in which their steps are taken.
    std::vector<std::shared_ptr<FieldElement>> moving_;
    std::vector<std::shared_ptr<FieldElement>> stepping_;
    // The timed sequences and their clock: frames and seconds of this board's time.
    TaskRunner sequences_;
    TaskClock clock_;
    std::shared_ptr<char> sequences_life_ = std::make_shared<char>(0);
};

} // namespace teatime
