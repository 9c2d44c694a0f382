// board_model: the turn. A level's elements are dealt, the player's swap slides and is kept or undone,
// lines are cleared and leave bonuses, the board fills and settles, and waves of lines in a row earn
// combos. The commands that the input, the boosters, the tutorial and the editor use are here too.

#include "board/board_model.h"
#include "board/board_rules.h"
#include "platform/random/random.h"
#include "board/board_trace.h"

#include <algorithm>

namespace teatime {

namespace {

// A board that has no line-free colouring (one colour in play, or a preset layout that forces a line)
// would be re-coloured for ever; past this many passes it starts with its lines, which the first
// settling then clears.
constexpr int kMaxLineFreePasses = 1000;

constexpr int32_t kScorePerLine = 60;

// A swap slides in five steps, a frame apart.
constexpr int kSlideSteps = 5;
constexpr float kSlideStepWait = 0.01f;

constexpr int32_t kFirstComboBanner = 3;
constexpr float kFireworkWait = 0.2f;
constexpr int kFireworks = 3;

} // namespace

// ---------------------------------------------------------------------------------------------------
// The level's elements

void board_model::DealLevel(const LevelSave& level) {
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            const GridPos at{x, y};
            const FieldCell& cell = Cell(at);
            if (cell.element) {
                continue;
            }
            const int32_t preset = level.elements.contains(x, y) ? level.elements.at(x, y) : 0;
            if (preset == 0) {
                if (CheckCellOpen(cell) || cell.type == CellType::wood_box || cell.type == CellType::wood_ice) {
                    AddElement(at, RandomColour(), bonus_code::none, false, false);
                }
            } else {
                // The colour bomb's code deals a colour bomb, ready to be swapped like one made in play.
                AddElement(at, preset, PresetBonus(preset), false, false);
                // A preset fruit is one of the level's fruits: the next is released only after it has left.
                if (IsFruit(preset)) {
                    CountPresetFruit();
                }
            }
        }
    }
    ClearLevelFormDoubles();
    StartFillWait();
}

void board_model::ClearLevelFormDoubles() {
    for (int pass = 0;; ++pass) {
        const LineGroups& lines = CheckDoubles(false);
        if (lines.empty()) {
            return;
        }
        if (pass == kMaxLineFreePasses) {
            WriteLine(log_, "ClearLevelFormDoubles: no board without lines found; the level starts with lines");
            return;
        }
        for (const LineGroup& line : lines) {
            RemoveElement(line[1]);
            AddElement(line[1], RandomColour(), bonus_code::none, false, false);
        }
    }
}

void board_model::PlaceStartBoosters(const LevelBoosters& boosters) {
    const auto place = [&](int32_t colour_or_zero, int32_t bonus_type_or_zero) {
        const std::optional<GridPos> at = GetPosForLevelBooster();
        if (!at) {
            WriteLine(log_, "CheckForLevelBoosters: no cell to place a start booster on");
            return;
        }
        RemoveElement(*at);
        Bonuse bonus{at->x, at->y, colour_or_zero, bonus_type_or_zero};
        if (bonus.element_type == 0) {
            bonus.element_type = RandomColour();
        }
        if (bonus.bonus_type == 0) {
            bonus.bonus_type = random_->Range(bonus_code::line_row, bonus_code::line_column + 1);
        }
        PlaceBonus(bonus, false, true);
    };
    if (boosters.cup) {
        place(0, 0);
    }
    if (boosters.teapot) {
        place(0, bonus_code::bomb);
    }
    if (boosters.cookie) {
        place(element_code::colour_bomb, bonus_code::colour_bomb);
    }
}

std::optional<GridPos> board_model::GetPosForLevelBooster() {
    std::vector<GridPos> candidates;
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            if (CellNotEmptyAndTochable(cells_.at(x, y))) {
                candidates.push_back(GridPos{x, y});
            }
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates[static_cast<size_t>(random_->Range(0, static_cast<int>(candidates.size())))];
}

// ---------------------------------------------------------------------------------------------------
// Lines, settling and combos

const LineGroups& board_model::CheckDoubles(bool remove) {
    search_.FindIn(cells_, line_rows_, line_columns_, groups_);
    std::fill(line_rows_.begin(), line_rows_.end(), uint8_t{0});
    std::fill(line_columns_.begin(), line_columns_.end(), uint8_t{0});
    for (const LineGroup& group : groups_) {
        for (const GridPos p : group) {
            line_rows_[static_cast<size_t>(p.y)] = 1;
            line_columns_[static_cast<size_t>(p.x)] = 1;
        }
    }
    if (remove && !groups_.empty()) {
        RemoveDoubles(groups_);
    }
    return groups_;
}

void board_model::PlayTurnSound(int32_t combo) {
    if (trace_ != nullptr) {
        trace_->TurnSound(combo);
    }
    events_.TurnSound(combo);
}

void board_model::RemoveDoubles(const LineGroups& groups) {
    PlayTurnSound(combo_count_);
    CheckHaveBonuses(groups, cells_, swap_, planned_);
    // A cell that two crossing lines share is cleared once.
    std::fill(cleared_.cells.begin(), cleared_.cells.end(), uint8_t{0});
    for (const LineGroup& group : groups) {
        if (trace_ != nullptr) {
            trace_->Group(group);
        }
        for (size_t i = 0; i < group.size(); ++i) {
            const GridPos p = group[i];
            if (i == 1) {
                SetGoal(GoalType::score, kScorePerLine, p);
            }
            if (cleared_.at(p.x, p.y) != 0) {
                continue;
            }
            cleared_.at(p.x, p.y) = 1;
            if (Cell(p).element) {
                DestroyElement(p);
            }
        }
    }
    for (const Bonuse& bonus : planned_) {
        PlaceBonus(bonus, false, true);
    }
    StartFillWait();
}

void board_model::SettleFrame() {
    if (state_ != TurnState::filling) {
        return;
    }
    DropInNewElements();
    if (Collapse()) {
        FillReady();
    }
}

void board_model::FillReady() {
    // Elements may fall while a colour bomb still works, but the turn ends only once every one has finished.
    if (BonusesAtWork()) {
        return;
    }
    if (!CheckDoubles(true).empty()) {
        CheckCombo();
        return;
    }
    if (level_end_) {
        EndStepsToBosters();
        return;
    }
    if (level_lose_) {
        LevelLoseEnd();
        return;
    }
    if (!HasPossibleMove(cells_)) {
        state_ = TurnState::renew;
        WriteLine(log_, "RenewField");
        StartSequence(RenewTask());
        return;
    }
    if (!blot_removed_) {
        TestBlotCapture();
    }
    combo_count_ = 0;
    TurnReady();
}

void board_model::TurnReady() {
    turn_due_ = turns_held_;
    state_ = turns_held_ ? TurnState::wait : TurnState::wait_turn;
}

void board_model::ReleaseTurns() {
    turns_held_ = false;
    if (turn_due_) {
        turn_due_ = false;
        state_ = TurnState::wait_turn;
    }
}

int32_t board_model::CheckPossibleTurns() {
    FindPossibleMoves(cells_, possible_moves_);
    return static_cast<int32_t>(possible_moves_.size());
}

void board_model::CheckCombo() {
    ++combo_count_;
    if (combo_count_ < kFirstComboBanner) {
        return;
    }
    PlaySound(AudioType::fireworks);
    events_.Award(combo_count_);
    StartSequence(FireworksTask());
}

ResumableTask board_model::FireworksTask() {
    for (int i = 0; i < kFireworks; ++i) {
        const int32_t x = random_->Range(0, cells_.width);
        const int32_t y = random_->Range(0, cells_.height);
        events_.Firework(GridPos{x, y});
        if (i + 1 < kFireworks) {
            co_await Wait(kFireworkWait);
        }
    }
}

void board_model::TestBlotCapture() {
    blots_.clear();
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            if (cells_.at(x, y).type == CellType::blot && BlotCaptureTarget(cells_, GridPos{x, y})) {
                blots_.push_back(GridPos{x, y});
            }
        }
    }
    if (blots_.empty()) {
        return;
    }
    const GridPos blot = blots_[static_cast<size_t>(random_->Range(0, static_cast<int>(blots_.size())))];
    const GridPos at = *BlotCaptureTarget(cells_, blot);
    // The element goes without a trace: a bonus does not go off, nothing is counted.
    RemoveElement(at);
    Write(at).type = CellType::blot;
    if (trace_ != nullptr) {
        trace_->CellChanged(at, CellType::blot);
    }
    events_.BlotSpread(at);
}

// ---------------------------------------------------------------------------------------------------
// Commands

bool board_model::CanSwap(GridPos a, GridPos b) const {
    return state_ == TurnState::wait_turn && Contains(a) && Contains(b) && IsCellNeighbor(a, b) &&
           CellNotEmptyAndTochable(Cell(a)) && CellNotEmptyAndTochable(Cell(b));
}

void board_model::BeginSwap(GridPos a, GridPos b) {
    // The cells of the swap decide where a bonus that it makes is placed.
    swap_ = SwapCells{a, b};
    state_ = TurnState::wait;
}

bool board_model::Swap(GridPos a, GridPos b) {
    if (!CanSwap(a, b)) {
        return false;
    }
    BeginSwap(a, b);
    StartSequence(SwapTask(a, b, true));
    return true;
}

void board_model::BoosterActs(LevelBooster kind, const std::vector<GridPos>& cells) {
    if (trace_ != nullptr) {
        trace_->Booster(kind, cells, events_.StepsLeft());
    }
    events_.BoosterActed(kind);
}

bool board_model::FreeSwap(GridPos a, GridPos b) {
    if (!CanSwap(a, b)) {
        return false;
    }
    BoosterActs(LevelBooster::free_swap, {a, b});
    BeginSwap(a, b);
    StartSequence(SwapTask(a, b, false));
    return true;
}

bool board_model::RemoveAt(GridPos at) {
    // The hammer hits an element that could be swapped; a fruit is only ever brought down, never smashed.
    if ((state_ != TurnState::wait_turn && state_ != TurnState::wait_remove_boster) || !Contains(at) ||
        !CellNotEmptyAndTochable(Cell(at)) || IsFruit(Cell(at).element->type)) {
        return false;
    }
    BoosterActs(LevelBooster::hammer, {at});
    state_ = TurnState::wait;
    PlayTurnSound(1);
    DestroyElement(at);
    // A bonus hit by the blow may have started its own sequence ("bonus"); the refill waits for it.
    StartFillWait();
    return true;
}

bool board_model::BlackCookieAt(GridPos at) {
    // The black cookie takes a colour: a plain element or a striped piece or bomb of that colour.
    if ((state_ != TurnState::wait_turn && state_ != TurnState::wait_black_coockie) || !Contains(at) ||
        !CellNotEmptyAndTochable(Cell(at)) || Cell(at).element->type < element_code::pink ||
        Cell(at).element->type > element_code::blue) {
        return false;
    }
    BoosterActs(LevelBooster::black_cookie, {at});
    state_ = TurnState::wait;
    FireColourBombAgainst(at);
    return true;
}

bool board_model::ColourBombAt(GridPos at) {
    if ((state_ != TurnState::wait_turn && state_ != TurnState::wait_black_coockie) || !Contains(at) ||
        !CellNotEmptyAndTochable(Cell(at))) {
        return false;
    }
    PlaceBonus(Bonuse{at.x, at.y, element_code::colour_bomb, bonus_code::colour_bomb}, false, true);
    state_ = TurnState::wait_turn;
    return true;
}

bool board_model::NextColourAt(GridPos at) {
    if (state_ != TurnState::wait_turn || !Contains(at) || !CellNotEmptyAndTochable(Cell(at))) {
        return false;
    }
    FieldElement& e = *Cell(at).element;
    if (e.type < element_code::pink || e.type > element_code::blue) {
        return false;
    }
    Touch(at);
    e.type = e.type + 1 > max_types_ ? 1 : e.type + 1;
    return true;
}

bool board_model::Mix() {
    if (state_ != TurnState::wait_turn) {
        return false;
    }
    BoosterActs(LevelBooster::mix, {});
    state_ = TurnState::renew;
    WriteLine(log_, "RenewField");
    StartSequence(RenewTask());
    return true;
}

bool board_model::EditCell(GridPos at, CellType type, int32_t element) {
    if ((state_ != TurnState::wait_turn && state_ != TurnState::wait) || !Contains(at)) {
        return false;
    }
    if (Cell(at).element) {
        RemoveElement(at);
    }
    Write(at).type = type;
    events_.CellEdited(at, type);
    if (element != 0 && type != CellType::hole && type != CellType::cookie && type != CellType::blot) {
        AddElement(at, element, bonus_code::none, false, true);
        if (IsFruit(element)) {
            CountPresetFruit();
        }
    }
    return true;
}

ResumableTask board_model::SwapTask(GridPos a, GridPos b, bool check) {
    if (trace_ != nullptr) {
        trace_->Swap(a, b);
    }
    bool stayed = true;
    if (!FireSwappedBonuses(a, b)) {
        for (int i = 0; i < kSlideSteps; ++i) {
            co_await Wait(kSlideStepWait);
            for (const auto& [at, towards] : {std::pair{a, b}, std::pair{b, a}}) {
                if (const FieldElement* e = Cell(at).element.get()) {
                    events_.ElementSlid(*e, GridPos{towards.x - at.x, towards.y - at.y});
                }
            }
        }
        ExchangeElements(a, b);
        if (check) {
            blot_removed_ = false;
            if (!CheckDoubles(true).empty()) {
                CheckCombo();
                events_.StepUsed();
            } else {
                stayed = false;
                StartSequence(SwapTask(b, a, false));
                PlaySound(AudioType::empty_turn);
            }
        } else {
            stayed = false;
            blot_removed_ = true;
            state_ = TurnState::filling;
        }
    }
    swap_ = SwapCells{};
    events_.SwapEnded(stayed);
}

} // namespace teatime
