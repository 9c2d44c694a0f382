/*
 * Changes a level collection in memory and keeps a linear history of the changes. An edit of one
 * level copies the open level, changes it in place and hands the copy to Commit, which records
 * both states. Insert, Remove and Move instead build a list of old positions for Reorder, which
 * records the whole collection before and after. The steps of history_ below done_ are applied and
 * those from done_ on can be redone, so a new step first cuts the history to done_. The open level
 * is kept by its number and looked up again for each operation.
 */
#include "editor/editor_model.h"

#include "platform/random/random.h"

#include <algorithm>
#include <array>

namespace teatime {

namespace {

// Codes below the custom elements match like colours: a colour bomb preset beside two others is a line.
bool Matches(int32_t code) {
    // An empty cell never counts as a colour, so three empty cells in a row are no line.
    return code > element_code::none && code < element_code::first_custom;
}

// Cells that get a random colour at level start when nothing is preset there.
bool TakesRandomColour(CellType type) {
    return type == CellType::open || type == CellType::ice || type == CellType::wood_box ||
           type == CellType::wood_ice;
}

// Whether three cells of one colour stand in a row or a column through (x, y).
bool LineThrough(const Grid2D<int32_t>& colours, int32_t x, int32_t y) {
    const int32_t colour = colours.at(x, y);
    if (!Matches(colour)) {
        return false;
    }
    static constexpr std::array<std::array<int32_t, 2>, 2> kDirections = {{{1, 0}, {0, 1}}};
    for (const auto& d : kDirections) {
        // Tries the three windows of three cells that contain this one. For x = 4 along a row they
        // are columns 2 to 4, 3 to 5 and 4 to 6.
        for (int32_t start = -2; start <= 0; ++start) {
            bool line = true;
            for (int32_t k = start; k < start + 3 && line; ++k) {
                const int32_t cx = x + k * d[0];
                const int32_t cy = y + k * d[1];
                // The bounds test comes first, so a window that hangs over the edge fails before
                // its outside cell is read.
                line = colours.contains(cx, cy) && colours.at(cx, cy) == colour;
            }
            if (line) {
                return true;
            }
        }
    }
    return false;
}

bool AnyLine(const Grid2D<int32_t>& colours) {
    for (int32_t x = 0; x < colours.width; ++x) {
        for (int32_t y = 0; y < colours.height; ++y) {
            if (LineThrough(colours, x, y)) {
                return true;
            }
        }
    }
    return false;
}

// Cells keep their x and y, so a grid grows and shrinks at the high end of each axis. Cells beyond
// the old grid keep whatever the Grid2D constructor gives them when no fill value is passed.
template <typename T> Grid2D<T> Resized(const Grid2D<T>& grid, int32_t width, int32_t height) {
    Grid2D<T> out(width, height);
    for (int32_t x = 0; x < std::min(width, grid.width); ++x) {
        for (int32_t y = 0; y < std::min(height, grid.height); ++y) {
            out.at(x, y) = grid.at(x, y);
        }
    }
    return out;
}

bool SideInRange(int32_t side) {
    return side >= kMinBoardSide && side <= kMaxBoardSide;
}

bool NewLevelFits(int32_t width, int32_t height, int32_t colours) {
    return SideInRange(width) && SideInRange(height) && colours >= 1 && colours <= kMaxColours;
}

// An open, empty grid.
LevelSave NewLevel(int32_t n, int32_t width, int32_t height, int32_t colours) {
    LevelSave level;
    level.level_name = n;
    level.field = Grid2D<CellType>(width, height, CellType::open);
    level.elements = Grid2D<int32_t>(width, height, element_code::none);
    level.max_types = colours;
    return level;
}

} // namespace

std::optional<CellPaint> PaintForKeys(std::span<const int32_t> digits) {
    const auto has = [&](int32_t d) { return std::find(digits.begin(), digits.end(), d) != digits.end(); };
    std::optional<CellType> type;
    if (has(0)) {
        type = CellType::hole;
    } else if (has(6) || has(7) || has(8) || has(9)) {
        type = CellType::open;
    } else if (has(5)) {
        type = CellType::blot;
    } else if (has(4)) {
        type = CellType::wood_ice;
    } else if (has(3)) {
        type = CellType::wood_box;
    } else if (has(2)) {
        type = CellType::cookie;
    } else if (has(1)) {
        type = CellType::ice;
    }
    if (!type) {
        return std::nullopt;
    }
    // The element is picked apart from the type. Keys 4 and 6 together give an open cell with a
    // carton box, because 6 is tested before 4 for the type; key 9 alone gives a plain open cell.
    CellPaint paint{*type, element_code::none};
    if (has(7)) {
        paint.element = element_code::cake_box;
    } else if (has(6)) {
        paint.element = element_code::carton_box;
    } else if (has(8)) {
        paint.element = element_code::colour_bomb;
    }
    return paint;
}

bool HoldsElement(CellType type) {
    return type != CellType::hole && type != CellType::cookie && type != CellType::blot;
}

// Returns a reference so that SetNumber can write any of these members through one path. A new
// LevelNumber needs its own case here, or it falls through to steps.
int32_t& NumberOf(LevelSave& level, LevelNumber which) {
    switch (which) {
    case LevelNumber::max_types:
        return level.max_types;
    case LevelNumber::goal_score:
        return level.goal_score;
    case LevelNumber::goal_cherrys:
        return level.goal_cherrys;
    case LevelNumber::goal_apples:
        return level.goal_apples;
    case LevelNumber::goal_pink:
        return level.goal_pink;
    case LevelNumber::goal_violet:
        return level.goal_violet;
    case LevelNumber::goal_red:
        return level.goal_red;
    case LevelNumber::goal_orange:
        return level.goal_orange;
    case LevelNumber::goal_cyan:
        return level.goal_cyan;
    case LevelNumber::goal_blue:
        return level.goal_blue;
    case LevelNumber::steps:
        return level.steps;
    case LevelNumber::one_star_score:
        return level.one_star_score;
    case LevelNumber::two_star_score:
        return level.two_star_score;
    case LevelNumber::three_star_score:
        return level.three_star_score;
    }
    return level.steps;
}

// The cast lets both overloads share one switch. The other overload only selects a member and
// writes nothing, and the value is copied out here.
int32_t NumberOf(const LevelSave& level, LevelNumber which) {
    return NumberOf(const_cast<LevelSave&>(level), which);
}

const LevelSave* FindLevelByName(const AllLevels& levels, int32_t n) {
    for (const LevelSave& level : levels.levels) {
        if (level.level_name == n) {
            return &level;
        }
    }
    return nullptr;
}

LevelSave* FindLevelByName(AllLevels& levels, int32_t n) {
    // The cast to const selects the other overload; without it this function would call itself
    // without end. Casting the result back is sound because the collection came in as non-const.
    return const_cast<LevelSave*>(FindLevelByName(static_cast<const AllLevels&>(levels), n));
}

editor_model::editor_model(AllLevels levels) : levels_(std::move(levels)) {}

const LevelSave* editor_model::Current() const {
    // Looked up on each call instead of keeping a pointer, since adding, removing or reordering
    // levels can move the records in memory. If two levels share a number, the first one is the
    // one edited.
    return current_ ? FindLevelByName(levels_, *current_) : nullptr;
}

LevelSave* editor_model::Editable() {
    return current_ ? FindLevelByName(levels_, *current_) : nullptr;
}

size_t editor_model::CurrentIndex() const {
    // Needs an open level: the subtraction means nothing when Current() is null, so callers check
    // that first.
    return static_cast<size_t>(Current() - levels_.levels.data());
}

bool editor_model::Open(int32_t n) {
    if (FindLevelByName(levels_, n) == nullptr) {
        return false;
    }
    // Opening the level that is already open leaves the revision alone. Opening is no history step
    // either; undoing an edit brings back the level that was open when it was made.
    if (current_ != n) {
        current_ = n;
        ++revision_;
    }
    return true;
}

bool editor_model::Create(int32_t n, int32_t width, int32_t height, int32_t colours) {
    if (FindLevelByName(levels_, n) != nullptr || !NewLevelFits(width, height, colours)) {
        return false;
    }
    LevelSave level = NewLevel(n, width, height, colours);
    history_.resize(done_);
    // The empty `before` marks a level that did not exist, which Apply turns into an erase on undo
    // and an insert on redo. The index is the list's size before the push below, and current_ must
    // still name the previously open level here.
    history_.push_back(Step{levels_.levels.size(), std::nullopt, level, current_});
    levels_.levels.push_back(std::move(level));
    ++done_;
    ++revision_;
    current_ = n;
    return true;
}

void editor_model::CountIce(LevelSave& level) {
    int32_t ice = 0;
    for (CellType type : level.field.cells) {
        ice += type == CellType::ice || type == CellType::wood_ice ? 1 : 0;
    }
    // The ice goal is the ice on the grid: a goal kept after the last ice was painted away could never
    // be met.
    level.goal_ices = ice;
}

// Expects the open level to be changed already, with `before` holding its state from before the
// change. When it returns false the two are equal, so there is nothing to restore.
bool editor_model::Commit(LevelSave before) {
    LevelSave* level = Editable();
    // Counted before the comparison, so the recorded state carries the right ice goal. A level
    // stored with a goal of 4 but 3 ice cells therefore gets a step from an edit that changes
    // nothing else.
    CountIce(*level);
    if (*level == before) {
        return false;
    }
    history_.resize(done_);
    history_.push_back(Step{CurrentIndex(), std::move(before), *level, current_});
    ++done_;
    ++revision_;
    return true;
}

bool editor_model::Paint(GridPos at, CellPaint paint) {
    LevelSave* level = Editable();
    if (level == nullptr || !level->field.contains(at.x, at.y)) {
        return false;
    }
    LevelSave before = *level;
    level->field.at(at.x, at.y) = paint.type;
    // The element is written even when it is none, so painting a type without a box or bomb key
    // removes a preset. Only the field's bounds are checked, so both grids must have the same
    // size; NewLevel and Resize give them one.
    level->elements.at(at.x, at.y) = paint.element;
    return Commit(std::move(before));
}

bool editor_model::CycleColour(GridPos at) {
    LevelSave* level = Editable();
    if (level == nullptr || !level->field.contains(at.x, at.y) || !HoldsElement(level->field.at(at.x, at.y))) {
        return false;
    }
    LevelSave before = *level;
    int32_t& code = level->elements.at(at.x, at.y);
    // The wrap is at kMaxColours, not at the level's own max_types. Code 5 becomes 6; code 6 would
    // become 7, which is over the limit, so it becomes pink, and so does any higher code.
    code = code + 1 > kMaxColours ? element_code::pink : code + 1;
    return Commit(std::move(before));
}

bool editor_model::ClearElement(GridPos at) {
    LevelSave* level = Editable();
    if (level == nullptr || !level->field.contains(at.x, at.y)) {
        return false;
    }
    LevelSave before = *level;
    level->elements.at(at.x, at.y) = element_code::none;
    return Commit(std::move(before));
}

bool editor_model::Resize(int32_t width, int32_t height) {
    LevelSave* level = Editable();
    if (level == nullptr || !SideInRange(width) || !SideInRange(height)) {
        return false;
    }
    LevelSave before = *level;
    // Both grids must be resized together, since a position checked against one is used in the
    // other. Cells cut off by a smaller size come back only through Undo, from the copy in
    // `before`.
    level->field = Resized(level->field, width, height);
    level->elements = Resized(level->elements, width, height);
    return Commit(std::move(before));
}

bool editor_model::RandomFill(Random& random) {
    LevelSave* level = Editable();
    if (level == nullptr || level->max_types < 1 || level->max_types > kMaxColours) {
        return false;
    }
    const Grid2D<CellType>& field = level->field;
    // The cells that take a random colour at level start, but for those holding a preset box, fruit or
    // colour bomb: the designer put those there.
    const auto fills = [&](int32_t x, int32_t y) {
        const int32_t preset = level->elements.at(x, y);
        // Colours already preset are drawn anew, as their codes lie between none and blue; higher
        // codes stay.
        return TakesRandomColour(field.at(x, y)) && preset >= element_code::none && preset <= element_code::blue;
    };
    // Draws in board order, each cell among the colours that make no line with the cells drawn before it
    // and the elements that stay; a dead end (rare, from preset elements further on) starts again.
    constexpr int kAttempts = 64;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Each attempt works on its own copy, so a dead end leaves the level untouched. The cells
        // to fill are emptied first, or old colours further on would limit the draws.
        Grid2D<int32_t> colours = level->elements;
        for (int32_t x = 0; x < field.width; ++x) {
            for (int32_t y = 0; y < field.height; ++y) {
                if (fills(x, y)) {
                    colours.at(x, y) = element_code::none;
                }
            }
        }
        bool stuck = false;
        for (int32_t x = 0; x < field.width && !stuck; ++x) {
            for (int32_t y = 0; y < field.height && !stuck; ++y) {
                if (!fills(x, y)) {
                    continue;
                }
                std::vector<int32_t> allowed;
                for (int32_t c = 1; c <= level->max_types; ++c) {
                    // The candidate is written into the grid so that LineThrough can test it in
                    // place. With three colours and two cells of colour 2 just before this one, 1
                    // and 3 remain. The last candidate left behind is overwritten by the draw
                    // below or dropped with the attempt.
                    colours.at(x, y) = c;
                    if (!LineThrough(colours, x, y)) {
                        allowed.push_back(c);
                    }
                }
                if (allowed.empty()) {
                    stuck = true;
                    break;
                }
                colours.at(x, y) =
                    allowed[static_cast<size_t>(random.Range(0, static_cast<int>(allowed.size())))];
            }
        }
        // The draws test only the filled cells, so this final check finds lines made wholly of
        // elements that stay, such as three colour bombs in a row. No attempt can remove such a
        // line, and the fill is then refused.
        if (!stuck && !AnyLine(colours)) {
            LevelSave before = *level;
            level->elements = std::move(colours);
            return Commit(std::move(before));
        }
    }
    return false;
}

bool editor_model::SetNumber(LevelNumber which, int32_t value) {
    LevelSave* level = Editable();
    // Zero is accepted for every number except the colour count, which must be 1 to kMaxColours.
    if (level == nullptr || value < 0 ||
        (which == LevelNumber::max_types && (value < 1 || value > kMaxColours))) {
        return false;
    }
    LevelSave before = *level;
    NumberOf(*level, which) = value;
    return Commit(std::move(before));
}

bool editor_model::SetHard(bool hard) {
    LevelSave* level = Editable();
    if (level == nullptr) {
        return false;
    }
    LevelSave before = *level;
    level->hard_level = hard;
    return Commit(std::move(before));
}

// An entry of -1 in `order` needs a non-null `added`, and an old position missing from `order` is
// a level removed. For three levels and the order 0, -1, 1, 2, the old positions 0, 1, 2 move to
// 0, 2, 3, the levels are numbered 1 to 4, and a tutorial at position 1 goes to 2.
void editor_model::Reorder(const std::vector<int32_t>& order, const LevelSave* added, std::optional<size_t> open) {
    AllLevels before = levels_;
    const size_t count = levels_.levels.size();
    std::vector<std::optional<int32_t>> moved_to(count);
    std::vector<LevelSave> levels;
    levels.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] < 0) {
            levels.push_back(*added);
        } else {
            levels.push_back(levels_.levels[static_cast<size_t>(order[i])]);
            // A removed level's entry stays empty, which is how the tutorial loop below knows to
            // drop its tutorials.
            moved_to[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
        }
        levels.back().level_name = static_cast<int32_t>(i) + 1;
    }
    // Each tutorial goes where its level went, in its place in the list; one whose level went goes too,
    // and so does one that named no level (the game leaves those out, and a level inserted or moved
    // into that position would take it over).
    std::vector<TutorialData> tutorials;
    for (const TutorialData& t : levels_.tutorials) {
        if (t.level >= 0 && static_cast<size_t>(t.level) < count && moved_to[static_cast<size_t>(t.level)]) {
            tutorials.push_back(TutorialData{*moved_to[static_cast<size_t>(t.level)], t.moves});
        }
    }
    // Replaced only now, because both loops above still read the old lists.
    levels_.levels = std::move(levels);
    levels_.tutorials = std::move(tutorials);
    Step step;
    step.open_before = current_;
    // `open` is a position in the new order, so the number must be read after the new list is in
    // place. The old number was saved in the step just before, as renumbering may have given it to
    // another level.
    current_ = open ? std::optional<int32_t>(levels_.levels[*open].level_name) : std::nullopt;
    step.all_before = std::move(before);
    step.all_after = levels_;
    step.open_after = current_;
    history_.resize(done_);
    history_.push_back(std::move(step));
    ++done_;
    ++revision_;
}

bool editor_model::Insert(int32_t width, int32_t height, int32_t colours) {
    if (Current() == nullptr || !NewLevelFits(width, height, colours)) {
        return false;
    }
    const size_t at = CurrentIndex();
    std::vector<int32_t> order;
    for (size_t i = 0; i < levels_.levels.size(); ++i) {
        if (i == at) {
            order.push_back(-1);
        }
        order.push_back(static_cast<int32_t>(i));
    }
    // The number 0 is temporary: Reorder numbers each level by its position.
    const LevelSave level = NewLevel(0, width, height, colours);
    Reorder(order, &level, at);
    return true;
}

bool editor_model::Remove() {
    if (Current() == nullptr) {
        return false;
    }
    const size_t at = CurrentIndex();
    const size_t count = levels_.levels.size();
    std::vector<int32_t> order;
    for (size_t i = 0; i < count; ++i) {
        if (i != at) {
            order.push_back(static_cast<int32_t>(i));
        }
    }
    // After removing position 2 of three levels, min(2, 1) opens position 1, the new last level;
    // after removing position 0, it opens the level that moved into 0. The single-level case is
    // split off because count - 2 would wrap around.
    Reorder(order, nullptr, count == 1 ? std::nullopt : std::optional<size_t>(std::min(at, count - 2)));
    return true;
}

bool editor_model::Move(int32_t by) {
    if (Current() == nullptr || (by != -1 && by != 1)) {
        return false;
    }
    const size_t at = CurrentIndex();
    if ((by < 0 && at == 0) || (by > 0 && at + 1 >= levels_.levels.size())) {
        return false;
    }
    const size_t other = by < 0 ? at - 1 : at + 1;
    std::vector<int32_t> order;
    for (size_t i = 0; i < levels_.levels.size(); ++i) {
        order.push_back(static_cast<int32_t>(i));
    }
    std::swap(order[at], order[other]);
    // With the level at position 2 and `by` -1, the order becomes 0, 2, 1 and position 1 is
    // opened, so the moved level stays open under its new number.
    Reorder(order, nullptr, other);
    return true;
}

// Correct only when the collection is in the state the step expects, which holds because Undo and
// Redo walk the steps one at a time in order. That also keeps step.index valid.
void editor_model::Apply(const Step& step, bool forward) {
    if (step.all_before) {
        levels_ = forward ? *step.all_after : *step.all_before;
        current_ = forward ? step.open_after : step.open_before;
        return;
    }
    const std::optional<LevelSave>& to = forward ? step.after : step.before;
    const std::optional<LevelSave>& from = forward ? step.before : step.after;
    std::vector<LevelSave>& list = levels_.levels;
    // For a redone Create the index equals the list's size, so this is the end of the list, a
    // valid place to insert but not to read.
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(step.index);
    if (!to) {
        list.erase(at);
    } else if (!from) {
        list.insert(at, *to);
    } else {
        *at = *to;
    }
    // Redo opens the level the step changed, even if another had been opened since. Steps that
    // reach this line have `after` set, as both Create and Commit fill it.
    current_ = forward ? std::optional<int32_t>(step.after->level_name) : step.open_before;
}

bool editor_model::Undo() {
    if (!CanUndo()) {
        return false;
    }
    // done_ drops first, so it indexes the last applied step. The step stays in history_ for Redo
    // until a new change cuts it off.
    Apply(history_[--done_], false);
    ++revision_;
    return true;
}

bool editor_model::Redo() {
    if (!CanRedo()) {
        return false;
    }
    Apply(history_[done_++], true);
    // The revision goes up on undo and redo too and never returns to an earlier value, so a reader
    // comparing revisions sees a change even when the level is back to an older state.
    ++revision_;
    return true;
}

} // namespace teatime
