#include "board/board_model.h"

#include "board/board_rules.h"
#include "board/step_timer.h"
#include "platform/log/debug_log.h"
#include "platform/random/random.h"

#include <algorithm>
#include <array>

namespace teatime {

namespace {

constexpr std::array<std::string_view, 8> kStateNames = {
    "wait",
    "wait_turn",
    "filling",
    "bonus",
    "renew",
    "wait_remove_boster",
    "wait_black_coockie",
    "wait_spawn_boosters",
};

constexpr GridPos kDown{0, -1};

} // namespace

std::string_view TurnStateName(TurnState state) {
    return kStateNames[static_cast<size_t>(state)];
}

std::optional<TurnState> TurnStateNamed(std::string_view name) {
    for (size_t i = 0; i < kStateNames.size(); ++i) {
        if (kStateNames[i] == name) {
            return static_cast<TurnState>(i);
        }
    }
    return std::nullopt;
}

board_model::board_model(board_model_events& events, LogWriter log)
    : events_(events), log_(std::move(log)) {
    sequences_.SetErrorSink([this](const std::string& message) { WriteLine(log_, message); });
}

void board_model::Reset(const LevelSave& level, Random& random) {
    random_ = &random;
    max_types_ = level.max_types;
    cells_ = CellsOfField(level.field);
    state_ = TurnState::wait;
    apples_goal_ = level.goal_apples;
    cherys_goal_ = level.goal_cherrys;
    fruits_in_level_ = 0;
    blot_removed_ = true;
    combo_count_ = 0;
    level_end_ = false;
    level_lose_ = false;
    lose_settled_ = false;
    bosters_spawned_ = false;
    renews_in_row_ = 0;
    turns_held_ = false;
    turn_due_ = false;
    swap_ = SwapCells{};
    cleared_ = Grid2D<uint8_t>(cells_.width, cells_.height);
    for (const std::shared_ptr<FieldElement>& element : moving_) {
        element->motion.listed = false;
    }
    moving_.clear();
    after_collapse_.clear();
    touched_.clear();
    touched_mark_.assign(cells_.cells.size(), 0);
    top_row_written_ = true;
    line_rows_.assign(static_cast<size_t>(cells_.height), 1);
    line_columns_.assign(static_cast<size_t>(cells_.width), 1);
    StopSequences();
}

void board_model::StartSequence(ResumableTask sequence) {
    sequences_.Start(this, sequences_life_, std::move(sequence), clock_);
}

void board_model::AdvanceClock(float delta) {
    ++clock_.frame;
    clock_.game_time += static_cast<double>(delta);
    clock_.real_time = clock_.game_time;
    sequences_.Step(clock_);
}

uint64_t board_model::ClockIdleFrames(float delta, uint64_t limit) const {
    // The clock's real time is its game time: both grow by the same additions.
    const double step = static_cast<double>(delta);
    return sequences_.IdleFrames(clock_, FrameSteps{delta, delta, step, step}, limit);
}

void board_model::SkipClock(float delta, uint64_t frames) {
    for (uint64_t i = 0; i < frames; ++i) {
        ++clock_.frame;
        clock_.game_time += static_cast<double>(delta);
        clock_.real_time = clock_.game_time;
    }
}

int32_t board_model::RandomColour() {
    return random_ != nullptr ? random_->Range(1, max_types_ + 1) : 1;
}

std::shared_ptr<FieldElement> board_model::NewElement() {
    auto element = std::make_shared<FieldElement>();
    element->id = next_id_++;
    element->motion.made_in_frame = frame_;
    return element;
}

FieldElement& board_model::AddElement(GridPos at, int32_t type, int32_t bonus_type, bool drops_in,
                                      bool scaleup) {
    std::shared_ptr<FieldElement> element = NewElement();
    element->type = type;
    element->bonus_type = bonus_type;
    element->motion.to = at;
    element->motion.has_to = true;
    Write(at).element = element;
    events_.ElementAdded(*element, at, drops_in, scaleup);
    PlayBonusSound(bonus_type);
    // The view knows how the scene times a move once it has made the element's object.
    element->motion.steps = timing_.steps;
    element->motion.step_time = timing_.step_time;
    if (drops_in) {
        StartMove(kDown, std::nullopt, at, element);
    }
    return *element;
}

void board_model::RemoveElement(GridPos at) {
    FieldCell& cell = Write(at);
    const std::shared_ptr<FieldElement> element = std::move(cell.element);
    cell.element.reset();
    if (element) {
        ReleaseElement(*element);
    }
}

void board_model::ReleaseElement(FieldElement& element) {
    ElementMotion& m = element.motion;
    // A fruit taken off the board, by its exit or by a bonus put in its place, is no longer on the board:
    // the next fruit may drop in.
    if (IsFruit(element.type) && m.has_to) {
        --fruits_in_level_;
    }
    // A box removed in the middle of a move leaves both the cell it left and the one it was entering.
    TouchCellsOf(element);
    for (const auto& [held, at] : {std::pair{m.has_from, m.from}, std::pair{m.has_to, m.to}}) {
        if (held && Cell(at).element.get() == &element) {
            cells_.at(at.x, at.y).element.reset();
        }
    }
    m.has_from = false;
    m.has_to = false;
    m.leaving = false;
    StopMoving(element);
    events_.ElementRemoved(element);
}

void board_model::ExchangeElements(GridPos a, GridPos b) {
    std::swap(Write(a).element, Write(b).element);
    for (const GridPos at : {a, b}) {
        if (FieldElement* element = Cell(at).element.get()) {
            element->motion.to = at;
            element->motion.has_to = true;
            events_.ElementLanded(*element, at);
        }
    }
}

std::optional<GridPos> board_model::CellOf(const FieldElement& element) const {
    if (!element.motion.has_to) {
        return std::nullopt;
    }
    return element.motion.to;
}

// ---------------------------------------------------------------------------------------------------
// Settling

void board_model::DropInNewElements() {
    // The last drop-in filled every open cell of the top row; only a write can have emptied one since.
    const auto height = static_cast<uint32_t>(cells_.height);
    if (!top_row_written_ &&
        std::none_of(touched_.begin(), touched_.end(), [&](uint32_t i) { return i % height == height - 1; })) {
        return;
    }
    top_row_written_ = false;
    for (int32_t x = 0; x < cells_.width; ++x) {
        const GridPos top{x, cells_.height - 1};
        const FieldCell& cell = Cell(top);
        if (cell.element || !CheckCellOpen(cell)) {
            continue;
        }
        // One fruit at a time: the next drops in only after the last one has left.
        int32_t type = 0;
        if (fruits_in_level_ != 0) {
            type = RandomColour();
        } else if (apples_goal_ > 0) {
            type = element_code::apple;
        } else if (cherys_goal_ > 0) {
            type = element_code::cherry;
        } else {
            type = RandomColour();
        }
        if (IsFruit(type)) {
            ++fruits_in_level_;
        }
        AddElement(top, type, bonus_code::none, true, false);
    }
}

board_model::CollapseInput board_model::CollapseInputOf(const FieldCell& cell) {
    CollapseInput in;
    in.type = cell.type;
    if (const FieldElement* e = cell.element.get()) {
        in.element = ((static_cast<uint64_t>(e->id) + 1) << 3) | (IsFruit(e->type) ? 4u : 0u) |
                     (e->motion.moving ? 2u : 0u) | (e->motion.leaving ? 1u : 0u);
    }
    return in;
}

void board_model::RecordCollapseInputs() {
    after_collapse_.clear();
    for (int32_t x = 0; x < cells_.width; ++x) {
        for (int32_t y = 0; y < cells_.height; ++y) {
            after_collapse_.push_back(CollapseInputOf(cells_.at(x, y)));
        }
    }
}

void board_model::Touch(GridPos at) {
    line_rows_[static_cast<size_t>(at.y)] = 1;
    line_columns_[static_cast<size_t>(at.x)] = 1;
    const size_t i = static_cast<size_t>(at.x) * static_cast<size_t>(cells_.height) + static_cast<size_t>(at.y);
    if (touched_mark_[i] == 0) {
        touched_mark_[i] = 1;
        touched_.push_back(static_cast<uint32_t>(i));
    }
}

void board_model::TouchCellsOf(const FieldElement& element) {
    const ElementMotion& m = element.motion;
    if (m.has_to) {
        Touch(m.to);
    }
    if (m.has_from) {
        Touch(m.from);
    }
}

std::optional<GridPos> board_model::UnmarkedChange() const {
    // Each row and column the line search would pass over, searched alone.
    line_search search;
    LineGroups groups;
    const auto unflagged = [&](const std::vector<uint8_t>& flags, bool columns) -> std::optional<GridPos> {
        for (size_t i = 0; i < flags.size(); ++i) {
            if (flags[i] != 0) {
                continue;
            }
            std::vector<uint8_t> one(flags.size(), 0);
            one[i] = 1;
            const std::vector<uint8_t> none(columns ? line_rows_.size() : line_columns_.size(), 0);
            search.FindIn(cells_, columns ? none : one, columns ? one : none, groups);
            if (!groups.empty()) {
                return groups[0].front();
            }
        }
        return std::nullopt;
    };
    if (const std::optional<GridPos> at = unflagged(line_rows_, false)) {
        return at;
    }
    if (const std::optional<GridPos> at = unflagged(line_columns_, true)) {
        return at;
    }
    if (after_collapse_.size() != cells_.cells.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < cells_.cells.size(); ++i) {
        if (touched_mark_[i] == 0 && CollapseInputOf(cells_.cells[i]) != after_collapse_[i]) {
            const FieldCell& cell = cells_.cells[i];
            return GridPos{cell.x, cell.y};
        }
    }
    // An element that could start to fall or leave now, in a cell the next pass would not look at.
    std::vector<uint8_t> looked(cells_.cells.size(), 0);
    for (const uint32_t i : touched_) {
        const FieldCell& cell = cells_.cells[i];
        if (CollapseInputOf(cell) != after_collapse_[i]) {
            ForEachReaderOf(GridPos{cell.x, cell.y}, [&](int32_t x, int32_t y) {
                looked[static_cast<size_t>(x) * static_cast<size_t>(cells_.height) + static_cast<size_t>(y)] = 1;
            });
        }
    }
    for (size_t i = 0; i < cells_.cells.size(); ++i) {
        const FieldCell& cell = cells_.cells[i];
        const GridPos at{cell.x, cell.y};
        if (looked[i] != 0 || !cell.element || HoldsStill(cell.type)) {
            continue;
        }
        const FieldElement& e = *cell.element;
        const bool leaves = IsFruit(e.type) && !e.motion.leaving && FruitCanDrop(cells_, at);
        if (leaves || (!e.motion.moving && FallDirection(cells_, at))) {
            return at;
        }
    }
    return std::nullopt;
}

bool board_model::AnyMoving() const {
    // A moving element is held by the cell it enters and by the one it leaves, and by no other.
    for (const std::shared_ptr<FieldElement>& element : moving_) {
        const ElementMotion& m = element->motion;
        for (const auto& [held, at] : {std::pair{m.has_to, m.to}, std::pair{m.has_from, m.from}}) {
            if (held && Cell(at).element == element && !HoldsStill(Cell(at).type)) {
                return true;
            }
        }
    }
    return false;
}

template <typename F>
void board_model::ForEachReaderOf(GridPos at, F&& look) const {
    const int32_t height = cells_.height;
    look(at.x, at.y);
    for (int32_t y = at.y + 1; y < height; ++y) {
        look(at.x, y);
        const CellType type = Cell(GridPos{at.x, y}).type;
        if (type != CellType::hole && type != CellType::blot) {
            break;
        }
    }
    // A slide into a free cell looks up its column to the first element or obstacle.
    int32_t lowest = at.y;
    while (lowest > 0) {
        const FieldCell& below = Cell(GridPos{at.x, lowest - 1});
        if (below.element || below.type == CellType::hole || below.type == CellType::blot ||
            below.type == CellType::wood_box || below.type == CellType::wood_ice || below.type == CellType::cookie) {
            break;
        }
        --lowest;
    }
    for (const int32_t x : {at.x - 1, at.x + 1}) {
        if (x < 0 || x >= cells_.width) {
            continue;
        }
        for (int32_t y = lowest + 1; y <= at.y + 1 && y < height; ++y) {
            look(x, y);
        }
    }
}

bool board_model::Collapse() {
    const int32_t width = cells_.width;
    const int32_t height = cells_.height;
    const bool first = after_collapse_.size() != cells_.cells.size();
    bool moving = false;
    // Every cell on the first pass; after it, the cells that read one changed since the last pass. Only
    // the marked cells can have changed. Between passes the cells to look at are none.
    if (look_mark_.size() != cells_.cells.size() || look_low_.size() != static_cast<size_t>(width)) {
        look_mark_.assign(cells_.cells.size(), 0);
        look_low_.assign(static_cast<size_t>(width), height);
        look_high_.assign(static_cast<size_t>(width), -1);
    }
    if (first) {
        std::fill(look_mark_.begin(), look_mark_.end(), uint8_t{1});
        std::fill(look_low_.begin(), look_low_.end(), 0);
        std::fill(look_high_.begin(), look_high_.end(), height - 1);
    }
    const auto top = static_cast<uint32_t>(height - 1);
    if (!first) {
        bool changed = false;
        for (const uint32_t i : touched_) {
            touched_mark_[i] = 0;
            top_row_written_ = top_row_written_ || i % static_cast<uint32_t>(height) == top;
            const CollapseInput now = CollapseInputOf(cells_.cells[i]);
            if (now != after_collapse_[i]) {
                after_collapse_[i] = now;
                changed = true;
                const FieldCell& cell = cells_.cells[i];
                ForEachReaderOf(GridPos{cell.x, cell.y}, [this](int32_t x, int32_t y) { LookAt(x, y); });
            }
        }
        touched_.clear();
        // Whether anything still moves: the moving elements are not all among the cells looked at below.
        moving = AnyMoving();
        if (!changed) {
            return !moving;
        }
    }
    bool settled = true;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t last = look_high_[static_cast<size_t>(x)];
        for (int32_t y = look_low_[static_cast<size_t>(x)]; y <= last; ++y) {
            uint8_t& mark = look_mark_[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)];
            if (mark == 0) {
                continue;
            }
            mark = 0;
            const FieldCell& cell = cells_.at(x, y);
            if (!cell.element || HoldsStill(cell.type)) {
                continue;
            }
            const FieldElement& element = *cell.element;
            if (IsFruit(element.type)) {
                CheckForFruits(GridPos{x, y});
            }
            if (element.motion.moving || (MayFall(cells_, GridPos{x, y}) && MoveElementDown(GridPos{x, y}))) {
                settled = false;
            }
        }
        look_low_[static_cast<size_t>(x)] = height;
        look_high_[static_cast<size_t>(x)] = -1;
    }
    // The moves and exits just started are what this pass wrote: recorded now, they are no change for the
    // next pass.
    if (first) {
        RecordCollapseInputs();
    } else {
        for (const uint32_t i : touched_) {
            after_collapse_[i] = CollapseInputOf(cells_.cells[i]);
        }
    }
    for (const uint32_t i : touched_) {
        touched_mark_[i] = 0;
        top_row_written_ = top_row_written_ || i % static_cast<uint32_t>(height) == top;
    }
    touched_.clear();
    return settled && !moving;
}

bool board_model::MoveElementDown(GridPos at) {
    const std::optional<GridPos> d = FallDirection(cells_, at);
    if (!d) {
        return false;
    }
    const GridPos to{at.x + d->x, at.y + d->y};
    StartMove(*d, at, to, Cell(at).element);
    CheckForFruits(to);
    return true;
}

void board_model::StartMove(GridPos direction, std::optional<GridPos> from, GridPos to,
                            const std::shared_ptr<FieldElement>& element) {
    ElementMotion& m = element->motion;
    Write(to).element = from ? Cell(*from).element : element;
    m.has_from = from.has_value();
    m.from = from.value_or(GridPos{});
    m.to = to;
    m.has_to = true;
    m.direction = direction;
    if (fast_) {
        m.step_time = 0.0f;
    }
    TouchCellsOf(*element);
    KeepMoving(element);
}

void board_model::CheckForFruits(GridPos at) {
    const std::shared_ptr<FieldElement>& element = Cell(at).element;
    // A fruit that has begun to leave is on its way; it is not sent again.
    if (!element || !IsFruit(element->type) || element->motion.leaving) {
        return;
    }
    if (FruitCanDrop(cells_, at)) {
        StartExit(element, at);
    }
}

// A fruit at rest first moves one cell straight down, a fruit that is arriving finishes its move
// straight down; then it makes one more move out of the board.
void board_model::StartExit(const std::shared_ptr<FieldElement>& element, GridPos cell) {
    ElementMotion& m = element->motion;
    m.direction = kDown;
    m.exit = cell;
    m.leaving = true;
    TouchCellsOf(*element);
    KeepMoving(element);
}

void board_model::KeepMoving(const std::shared_ptr<FieldElement>& element) {
    ElementMotion& m = element->motion;
    if (m.moving) {
        return;
    }
    m.moving = true;
    TouchCellsOf(*element);
    // Stopped earlier in this frame's steps, it is still listed in its place.
    if (m.listed) {
        return;
    }
    m.listed = true;
    if (stepping_) {
        joining_.push_back(element);
    } else {
        List(element);
    }
}

void board_model::List(const std::shared_ptr<FieldElement>& element) {
    const auto later = std::lower_bound(moving_.begin(), moving_.end(), element->id,
                                        [](const auto& e, uint32_t id) { return e->id < id; });
    moving_.insert(later, element);
}

void board_model::StepMoves(float delta) {
    stepping_ = true;
    for (const std::shared_ptr<FieldElement>& listed : moving_) {
        FieldElement& element = *listed;
        ElementMotion& m = element.motion;
        if (!m.moving || m.made_in_frame == frame_) {
            continue;
        }
        if (!TimerSteps(m.step_timer, delta, m.step_time)) {
            continue;
        }
        events_.ElementStepped(element, m.direction);
        if (++m.step < m.steps) {
            continue;
        }
        EndMove(element);
    }
    stepping_ = false;
    std::erase_if(moving_, [](const std::shared_ptr<FieldElement>& e) {
        e->motion.listed = e->motion.moving;
        return !e->motion.listed;
    });
    for (const std::shared_ptr<FieldElement>& element : joining_) {
        if (element->motion.moving) {
            List(element);
        } else {
            element->motion.listed = false;
        }
    }
    joining_.clear();
}

uint64_t board_model::IdleFrames(float delta, uint64_t limit) const {
    if (!SettleIdle()) {
        return 0;
    }
    // Between frames every listed element moves, and none was made in the coming frames: each one steps
    // in all of them. The first frame in which a move takes its last step ends it.
    for (const std::shared_ptr<FieldElement>& listed : moving_) {
        const ElementMotion& m = listed->motion;
        float timer = m.step_timer;
        int32_t step = m.step;
        uint64_t frames = 0;
        while (frames < limit && !(TimerSteps(timer, delta, m.step_time) && ++step >= m.steps)) {
            ++frames;
        }
        limit = frames;
    }
    return limit;
}

bool board_model::SettleIdle() const {
    if (state_ != TurnState::filling) {
        return true;
    }
    // Nothing drops in while the open cells of the top row are full.
    for (int32_t x = 0; x < cells_.width; ++x) {
        const FieldCell& top = Cell(GridPos{x, cells_.height - 1});
        if (!top.element && CheckCellOpen(top)) {
            return false;
        }
    }
    // With no cell written since the last pass, the next one starts no move and only asks whether
    // anything still moves; when nothing does, the turn goes on unless a colour bomb still works.
    return touched_.empty() && after_collapse_.size() == cells_.cells.size() && (AnyMoving() || BonusesAtWork());
}

void board_model::SkipMoves(float delta, uint64_t frames) {
    // No move ends in these frames (IdleFrames), so no element joins or leaves the list; each element's
    // steps go to its view in the order its frames would have taken them.
    for (const std::shared_ptr<FieldElement>& listed : moving_) {
        FieldElement& element = *listed;
        ElementMotion& m = element.motion;
        for (uint64_t i = 0; i < frames; ++i) {
            if (TimerSteps(m.step_timer, delta, m.step_time)) {
                events_.ElementStepped(element, m.direction);
                ++m.step;
            }
        }
    }
}

void board_model::EndMove(FieldElement& element) {
    ElementMotion& m = element.motion;
    TouchCellsOf(element);
    m.moving = false;
    m.step = 0;
    if (m.has_from) {
        if (m.has_to && Cell(m.from).element == Cell(m.to).element) {
            cells_.at(m.from.x, m.from.y).element.reset();
        }
        m.has_from = false;
    }
    if (m.last_move) {
        EscapeFruit(m.exit);
        return;
    }
    if (m.leaving) {
        m.moving = true;
        m.last_move = true;
        m.direction = kDown;
        return;
    }
    if (m.has_to) {
        events_.ElementLanded(element, m.to);
    }
}

void board_model::EscapeFruit(GridPos at) {
    const FieldCell& cell = Cell(at);
    if (!cell.element) {
        return;
    }
    const int32_t type = cell.element->type;
    if (type == element_code::cherry) {
        WriteLine(log_, "Escape Cherry");
        --cherys_goal_;
        events_.FruitLeft(at, type);
        SetGoal(GoalType::cheery, 1, at);
    } else if (type == element_code::apple) {
        WriteLine(log_, "Escape Apple");
        --apples_goal_;
        events_.FruitLeft(at, type);
        SetGoal(GoalType::apple, 1, at);
    }
    RemoveElement(at);
}

void board_model::StopMoving(FieldElement& element) {
    if (!element.motion.moving) {
        return;
    }
    TouchCellsOf(element);
    element.motion.moving = false;
    if (stepping_) {
        return;
    }
    element.motion.listed = false;
    std::erase_if(moving_, [&](const std::shared_ptr<FieldElement>& e) { return e.get() == &element; });
}

} // namespace teatime
