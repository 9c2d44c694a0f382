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

#include "audio/audio_type.h"
#include "board/board_records.h"
#include "board/cell_clearing.h"
#include "board/level_booster.h"
#include "board/line_search.h"
#include "board/possible_moves.h"
#include "platform/log/debug_log.h"
#include "platform/tasks/task_runner.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace teatime {

class Random;
class board_trace;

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

// What goes off when a bonus fires: a bonus's own code (`bonus_code::line_row`, `line_column`, `bomb`), or
// one of these for a colour bomb and for two bonuses swapped together.
namespace effect_kind {
inline constexpr int32_t colour_bomb = 4;
inline constexpr int32_t two_colour_bombs = 5;
inline constexpr int32_t two_bombs = 6;
inline constexpr int32_t two_lines = 7;
inline constexpr int32_t colour_bomb_with_bonus = 8;
inline constexpr int32_t line_with_bomb = 9;
} // namespace effect_kind

// What the model tells its view, in the order it happens. The rules' effects, sounds and goals have
// nothing to show in a model without a view.
class board_model_events {
  public:
    virtual ~board_model_events() = default;

    virtual void Sound(AudioType sound) { (void)sound; }
    // `count` units of `goal` (points for the score), flying from the cell at `at`.
    virtual void Goal(GoalType goal, int32_t count, GridPos at) { (void)goal, (void)count, (void)at; }
    virtual void Effect(ClearEffect effect, GridPos at) { (void)effect, (void)at; }
    // A bonus goes off from `centre` as `kind` (see effect_kind), with the partner it was swapped with.
    virtual void BonusFired(int32_t kind, GridPos centre, std::optional<GridPos> partner) {
        (void)kind, (void)centre, (void)partner;
    }
    // The obstacle of a cell went: it is now `open`, or `ice` after a wood box over ice broke.
    virtual void CellBecame(GridPos at, CellType type) { (void)at, (void)type; }
    // A clear hit the element: it plays its death, which takes it off the scene.
    virtual void ElementKilled(const FieldElement& element) { (void)element; }
    // The element now carries another bonus (a colour bomb's conversion).
    virtual void ElementRepainted(const FieldElement& element) { (void)element; }
    // A colour bomb's lightning: bolt by bolt from the bomb's cell, all of them gone at once; the
    // sound of the lightning plays while any colour bomb is at work.
    virtual void Bolt(int32_t lightning, GridPos from, GridPos to) { (void)lightning, (void)from, (void)to; }
    virtual void BoltsGone(int32_t lightning) { (void)lightning; }
    virtual void LightningSound(bool on) { (void)on; }
    // The turn sound of the combo wave `combo`.
    virtual void TurnSound(int32_t combo) { (void)combo; }
    // One fifth of a swap's slide: the element moves that far towards the cell `towards` (one cell away).
    virtual void ElementSlid(const FieldElement& element, GridPos towards) { (void)element, (void)towards; }
    // A swap (or its swap back) is over; `stayed`: it made a line or set off a pair of bonuses, rather
    // than going back (or being the swap back, or a free swap).
    virtual void SwapEnded(bool stayed) { (void)stayed; }
    // A blot took the cell at `at`.
    virtual void BlotSpread(GridPos at) { (void)at; }
    // The editor made the cell at `at` a cell of `type`.
    virtual void CellEdited(GridPos at, CellType type) { (void)at, (void)type; }
    virtual void Firework(GridPos at) { (void)at; }

    // The level screen: what the board tells it and the one thing it asks of it.
    // An ordinary swap made a line: one step fewer.
    virtual void StepUsed() {}
    // A booster of the bar acted on the board: it is paid for now.
    virtual void BoosterActed(LevelBooster kind) { (void)kind; }
    // The award banner: 3, 4 and 5 for combos, 100 for the level complete.
    virtual void Award(int32_t award) { (void)award; }
    // The steps left, and one taken off while they turn into bonuses after a win.
    virtual int32_t StepsLeft() const { return 0; }
    virtual void StepTakenOff() {}
    // The won board has settled: the win window opens.
    virtual void WinSettled() {}
    // The lost board has settled and a second has passed: the lose window opens.
    virtual void LoseSettled() {}

    // A new element in its cell; `drops_in`: it starts one cell higher and falls into it.
    virtual void ElementAdded(const FieldElement& element, GridPos at, bool drops_in, bool scaleup) = 0;
    // The element leaves the board at once, without its death animation.
    virtual void ElementRemoved(const FieldElement& element) = 0;
    // One step of a move in `direction`, a fraction 1 / steps of a cell.
    virtual void ElementStepped(const FieldElement& element, GridPos direction) = 0;
    // The move ended with the element resting on its cell.
    virtual void ElementLanded(const FieldElement& element, GridPos at) = 0;
    // A fruit left the board from `at` (its goal is counted with `Goal`).
    virtual void FruitLeft(GridPos at, int32_t type) { (void)at, (void)type; }
};

class board_model : private clear_events {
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
    // The cells are read here and written only by the model's own commands and rules, which keep the
    // record of what changed since the last settling pass.
    const BoardCells& Cells() const { return cells_; }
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
    bool IsAtRest(const FieldElement& element) const override { return !element.motion.moving; }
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
    // Frame skipping (platform/tasks/frame_skip.h). Of the next `limit` frames of the board (SettleFrame,
    // then StepMoves by `delta`), how many in a row change no cell: no move ends, no element drops in, no
    // move can start and the turn does not go on. Each move replays its own timer's additions, so the
    // frame of its last step is the frame stepping would end it in.
    uint64_t IdleFrames(float delta, uint64_t limit) const;
    // `frames` frames of the board begun, and as many steps of the moves by `delta` taken without a
    // change of cell (a paused board begins its frames but takes no steps).
    void SkipFrames(uint64_t frames) { frame_ += frames; }
    void SkipMoves(float delta, uint64_t frames);
    // Moves started from now on take no time between their steps.
    void SetFastCollapse() { fast_ = true; }
    // A cell that reads otherwise than the last settling pass left it although no write marked it since,
    // so that the next pass would miss it, a cell whose element can start to fall or leave where the next
    // pass will not look, or a cell of a line along a row or column the line search would pass over; none
    // on a sound board (the simulator's board checks ask).
    std::optional<GridPos> UnmarkedChange() const;

    // Rules.
    // The watcher of board events (the simulator's trace), or none.
    void SetTrace(board_trace* trace) { trace_ = trace; }
    board_trace* Trace() const { return trace_; }
    void PlaySound(AudioType sound);
    void SetGoal(GoalType goal, int32_t count, GridPos at);
    // Clears the cell as a hit does: the element, its bonus going off, the obstacles.
    void DestroyElement(GridPos at);
    // Puts a bonus element in the bonus's cell, in the place of what stood there.
    void PlaceBonus(Bonuse bonus, bool drops_in, bool scaleup);
    // Two bonuses swapped together, or a colour bomb swapped with a colour, go off where they stand
    // instead of exchanging places: true when they did.
    bool FireSwappedBonuses(GridPos first, GridPos second);
    // A colour bomb that stands on no cell (the black cookie) goes off against the element at `target` as
    // if swapped with it: a plain colour is cleared, a striped piece or a bomb turns its colour into its
    // kind, and the bomb's sequence decides the board's state from here.
    void FireColourBombAgainst(GridPos target);
    // The bonus of the element in `cell` goes off with the effect `kind` (a bonus type, or one of the pair
    // effects); `partner`: the other cell of a swapped pair.
    void FireBonus(GridPos cell, std::optional<GridPos> partner, int32_t kind);
    // Whether a clear since the last swap took a blot off the board (the blots then keep still).
    bool BlotRemovedThisTurn() const { return blot_removed_; }
    void SetBlotRemoved(bool removed) { blot_removed_ = removed; }
    // A colour bomb's lightning or conversion is still at work: the turn cannot end.
    bool BonusesAtWork() const { return colour_tasks_ > 0 || conversion_tasks_ > 0; }
    // The board waits a fifth of a second, then fills (unless a colour bomb or a reshuffle holds it).
    void StartFillWait();

    // The turn.
    // A level's own elements (its presets, the rest dealt at random without lines), then the board fills.
    void DealLevel(const LevelSave& level);
    // The start boosters, each on a cell at random in the place of a plain element.
    void PlaceStartBoosters(const LevelBoosters& boosters);
    // Until `ReleaseTurns`, a settled board waits ("wait") instead of taking the player's turn: the start
    // boosters land first. A new board is not held.
    void HoldTurns() { turns_held_ = true; }
    void ReleaseTurns();
    // One frame of a filling board: new elements drop in, the elements fall; the turn goes on once
    // nothing moves any more.
    void SettleFrame();
    // The lines on the board; with `remove`, they are cleared (and the board fills afterwards).
    const LineGroups& CheckDoubles(bool remove);
    // Another wave of lines in one turn: from the third on, a banner and fireworks.
    void CheckCombo();
    int32_t ComboCount() const { return combo_count_; }
    // The moves the player has; `PossibleMoves` holds them after `CheckPossibleTurns`.
    int32_t CheckPossibleTurns();
    const std::vector<PossibleMove>& PossibleMoves() const { return possible_moves_; }

    // Commands: what the player's input, the boosters, the tutorial's filter and the editor ask of the
    // board. Each one is refused (false) unless the board waits for it and its cells allow it.
    // The player's swap of two neighbouring cells: one step when it makes a line, undone when it makes none.
    bool Swap(GridPos a, GridPos b);
    // A swap that stays whether or not it makes a line and costs no step.
    bool FreeSwap(GridPos a, GridPos b);
    // The hammer's blow: clears one cell as a blast would, then the board settles. Only an element that
    // can be swapped and is no fruit can be hit.
    bool RemoveAt(GridPos at);
    // The black cookie's blow: a colour bomb goes off against the cell's element, as if swapped with it,
    // so a plain colour is cleared and a striped piece or a bomb turns its colour into its kind. Only an
    // element of a colour (plain or such a bonus) in a cell that can be swapped can be hit.
    bool BlackCookieAt(GridPos at);
    // A colour bomb in the place of the cell's element (the debug key).
    bool ColourBombAt(GridPos at);
    // The cell's plain colour becomes the next one the level deals, after the last the first (the debug key).
    bool NextColourAt(GridPos at);
    // The mix: regrows the plain elements.
    bool Mix();
    // The editor: the cell becomes `type` and holds a new element of `element` (0 for none, a colour at
    // random where the level deals one).
    bool EditCell(GridPos at, CellType type, int32_t element);
    bool CanSwap(GridPos a, GridPos b) const;

    // The end of the level.
    // The goal is met: the steps left turn into bonuses once the board has settled.
    void LevelEnd();
    bool LevelWon() const { return level_end_; }
    bool BoostersSpawned() const { return bosters_spawned_; }
    // No step is left: the lose window opens once the board has settled.
    void LevelLose();
    bool LevelLost() const { return level_lose_; }
    // The board waits, then tells the level screen to open the lose window.
    void LevelLoseEnd();
    // Steps were bought: the level goes on.
    void CancelLevelLose();

    // Timed sequences.
    // Runs `sequence` at once up to its first wait; from then on it goes on as the board's clock advances.
    void StartSequence(ResumableTask sequence);
    // One frame of the board's clock: `delta` seconds pass, and every sequence whose wait is over goes on.
    void AdvanceClock(float delta);
    // Of the next `limit` frames of the board's clock, `delta` seconds each, how many in a row resume no
    // sequence; and `frames` such frames of the clock gone by (frame skipping).
    uint64_t ClockIdleFrames(float delta, uint64_t limit) const;
    void SkipClock(float delta, uint64_t frames);
    // Ends every sequence of this board (a board being taken away).
    void StopSequences() { sequences_.StopAll(); }
    size_t RunningSequences() const { return sequences_.RunningCount(); }

  private:
    // clear_events: the clearing rules report here.
    void MakeEffect(ClearEffect effect, GridPos at) override { events_.Effect(effect, at); }
    void ReportGoal(GoalType goal, int32_t count, GridPos at) override { SetGoal(goal, count, at); }
    void CellBecame(GridPos at, CellType type) override;
    void RemoveElementNow(FieldElement& element) override { ReleaseElement(element); }
    void KillElement(FieldElement& element) override;
    void ActivateBonus(GridPos at, int32_t bonus_type) override { FireBonus(at, std::nullopt, bonus_type); }
    void BlotRemoved() override { blot_removed_ = true; }
    void PlayBonusSound(int32_t bonus_type);

    // One element a colour bomb's sequence works on: where it was found and which element it was, so that
    // an element that has since gone (cleared by another bomb, fallen away) is never touched.
    struct BonusTarget {
        GridPos at;
        std::shared_ptr<FieldElement> element;
    };
    // Keeps the board from settling while a colour bomb's sequence still runs.
    class BonusTaskGuard {
      public:
        explicit BonusTaskGuard(int32_t& running) : running_(running) { ++running_; }
        BonusTaskGuard(const BonusTaskGuard&) = delete;
        BonusTaskGuard& operator=(const BonusTaskGuard&) = delete;
        ~BonusTaskGuard() { --running_; }

      private:
        int32_t& running_;
    };
    bool StillHolds(const BonusTarget& target) const;
    ResumableTask FillWait();
    ResumableTask ColourTask(bool all, GridPos at, std::shared_ptr<FieldElement> bomb, int32_t colour);
    // Turns the targets into bonuses of type `bt`, fires them one by one, then clears the colour bomb that
    // started it, if it still stands.
    ResumableTask ConversionTask(std::vector<BonusTarget> targets, int32_t bt, BonusTarget bomb);

    void FillReady();
    // The board is ready for the player's turn, unless its turns are held.
    void TurnReady();
    void PlayTurnSound(int32_t combo);
    // A booster of the bar acts, before anything it causes: the trace sees it with its target cells.
    void BoosterActs(LevelBooster kind, const std::vector<GridPos>& cells);
    void RemoveDoubles(const LineGroups& groups);
    void TestBlotCapture();
    void ClearLevelFormDoubles();
    std::optional<GridPos> GetPosForLevelBooster();
    void BeginSwap(GridPos a, GridPos b);
    void EndStepsToBosters();
    ResumableTask SwapTask(GridPos a, GridPos b, bool check);
    ResumableTask FireworksTask();
    ResumableTask SpawnBosters(int32_t count);
    ResumableTask RemoveBonus();
    ResumableTask WaitForLose();
    ResumableTask RenewTask();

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
    // The moving elements, oldest first: the order in which their steps are taken. While the frame's steps
    // are taken the list keeps still: an element that stops stays in it until they are over, and one that
    // starts waits in `joining_`.
    std::vector<std::shared_ptr<FieldElement>> moving_;
    std::vector<std::shared_ptr<FieldElement>> joining_;
    bool stepping_ = false;
    void List(const std::shared_ptr<FieldElement>& element);
    // What Collapse reads of each cell, as the last Collapse left it. Where the last Collapse left an
    // element at rest, it could not move then (a move starts only into a free cell, and the cells it
    // takes make no other move possible); it can move now only if a cell that its fall reads has changed
    // since (`ForEachReaderOf`). Collapse looks only at those cells.
    struct CollapseInput {
        // The element: (id + 1) * 8 + fruit * 4 + moving * 2 + leaving; 0 for none.
        uint64_t element = 0;
        CellType type = CellType::open;
        bool operator==(const CollapseInput&) const = default;
        bool Moving() const { return (element & 2u) != 0; }
    };
    static CollapseInput CollapseInputOf(const FieldCell& cell);
    void RecordCollapseInputs();
    // Whether an element moves in a cell that lets it.
    bool AnyMoving() const;
    // Whether the next SettleFrame would write nothing and leave the turn where it is.
    bool SettleIdle() const;
    std::vector<CollapseInput> after_collapse_;
    // The cells that may read differently since the last Collapse: every write to a cell, and every start
    // and end of a move or an exit, marks the cells it concerns. A cell not marked reads as recorded.
    void Touch(GridPos at);
    void TouchCellsOf(const FieldElement& element);
    FieldCell& Write(GridPos at) {
        Touch(at);
        return cells_.at(at.x, at.y);
    }
    std::vector<uint32_t> touched_;
    std::vector<uint8_t> touched_mark_;
    // A cell of the top row was marked since the last drop-in and before the last Collapse took the
    // marks; the marks since are still in `touched_`.
    bool top_row_written_ = true;
    // The rows and columns that may hold a line: every mark flags its cell's row and column, and a line
    // search clears all but those of the groups it found. A row or column not flagged holds no line, so
    // the search passes it over.
    std::vector<uint8_t> line_rows_;
    std::vector<uint8_t> line_columns_;
    // Calls look(x, y) for each cell whose element reads the cell `at` when it falls or leaves: its own,
    // the one standing on it and those above a run of holes over it (they would jump the holes), and
    // the ones beside that would slide into it or into a free cell below it (the cells above a free cell
    // decide whether it fills from its own column).
    template <typename F>
    void ForEachReaderOf(GridPos at, F&& look) const;
    // The cells the next Collapse looks at, marked by index, and per column the lowest and highest row
    // marked (the height and -1 for none; reused buffers).
    void LookAt(int32_t x, int32_t y) {
        look_mark_[static_cast<size_t>(x) * static_cast<size_t>(cells_.height) + static_cast<size_t>(y)] = 1;
        const auto column = static_cast<size_t>(x);
        look_low_[column] = std::min(look_low_[column], y);
        look_high_[column] = std::max(look_high_[column], y);
    }
    std::vector<uint8_t> look_mark_;
    std::vector<int32_t> look_low_;
    std::vector<int32_t> look_high_;
    board_trace* trace_ = nullptr;
    // The turn.
    int32_t combo_count_ = 0;
    bool level_end_ = false;
    bool level_lose_ = false;
    // A lost level's wait is over and the level screen has been told.
    bool lose_settled_ = false;
    bool bosters_spawned_ = false;
    int32_t renews_in_row_ = 0; // reshuffles in a row that found no move
    bool turns_held_ = false;   // the start boosters are still to come
    bool turn_due_ = false;     // the board settled while its turns were held
    SwapCells swap_;            // the cells of the swap under way: where its bonuses go
    line_search search_;
    LineGroups groups_;
    std::vector<Bonuse> planned_;
    Grid2D<uint8_t> cleared_;
    std::vector<GridPos> blots_;
    std::vector<PossibleMove> possible_moves_;
    bool blot_removed_ = true;
    int32_t colour_tasks_ = 0;     // colour bombs' lightning still running
    int32_t conversion_tasks_ = 0; // colour bombs' conversions still running
    int32_t next_lightning_ = 0;
    // The timed sequences and their clock: frames and seconds of this board's time.
    TaskRunner sequences_;
    TaskClock clock_;
    std::shared_ptr<char> sequences_life_ = std::make_shared<char>(0);
};

} // namespace teatime
