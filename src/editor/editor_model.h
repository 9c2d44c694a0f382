#pragma once

// editor_model: the level collection as the level editor changes it, with no scene. Every change goes
// through one of the operations below; each one that changes something is one step of the history that
// Undo and Redo walk, and bumps Revision() (the difficulty panel starts its playouts anew on it).
// After every edit the level's ice goal is the number of its ice cells (ice and wood over ice).
// A refused operation (no level open, a cell outside the grid, a size the board cannot take, a
// change that changes nothing) returns false and leaves the history as it was.

#include "board/board_records.h"
#include "board/level_records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace teatime {

class Random;

// What the painting keys put into a cell.
struct CellPaint {
    CellType type = CellType::open;
    int32_t element = element_code::none;
    bool operator==(const CellPaint&) const = default;
};

// The paint for the digit keys that went down together (0 to 9): the cell type of the first key that
// applies in the order 0; 6, 7, 8, 9; 5, 4, 3, 2, 1, and the cake box if 7 is among them, else the carton
// box if 6 is, else the colour bomb if 8 is, else no element. Nothing when none of the keys is down.
std::optional<CellPaint> PaintForKeys(std::span<const int32_t> digits);

// Whether a cell of this type can hold an element (holes, cookies and blots fill the cell themselves).
bool HoldsElement(CellType type);

// The level members the editor's number fields set.
enum class LevelNumber {
    max_types,
    goal_score,
    goal_cherrys,
    goal_apples,
    goal_pink,
    goal_violet,
    goal_red,
    goal_orange,
    goal_cyan,
    goal_blue,
    steps,
    one_star_score,
    two_star_score,
    three_star_score,
};
int32_t& NumberOf(LevelSave& level, LevelNumber which);
int32_t NumberOf(const LevelSave& level, LevelNumber which);

// The first record whose level_name is `n`, or null.
const LevelSave* FindLevelByName(const AllLevels& levels, int32_t n);
LevelSave* FindLevelByName(AllLevels& levels, int32_t n);

// The board sizes and colour counts the editor makes.
inline constexpr int32_t kMinBoardSide = 3;
inline constexpr int32_t kMaxBoardSide = 12;
inline constexpr int32_t kMaxColours = 6;

class editor_model {
  public:
    explicit editor_model(AllLevels levels = {});

    const AllLevels& Levels() const { return levels_; }
    // The level open for editing, or null.
    const LevelSave* Current() const;
    std::optional<int32_t> CurrentName() const { return current_; }
    // Counts every change of what Current() shows (edits, undone and redone ones too, and opening
    // another level); a new collection starts at 0.
    uint64_t Revision() const { return revision_; }

    // Opens level `n` for editing; false when the collection has none.
    bool Open(int32_t n);
    // Appends level `n` with an open, empty `width` x `height` grid and `colours` colours, and opens it.
    // Refused when level `n` exists or a size is outside the editor's range.
    bool Create(int32_t n, int32_t width, int32_t height, int32_t colours);

    // Writes the paint into the cell.
    bool Paint(GridPos at, CellPaint paint);
    // The cell's element becomes the next colour (1, 2, ... 6, 1; an empty cell and a box become 1).
    // Cells whose type holds no element are left alone.
    bool CycleColour(GridPos at);
    // Takes the preset element out of the cell (the board deals it a random one).
    bool ClearElement(GridPos at);
    // A grid of the new size keeping the cells both sizes share; new cells are open and empty.
    bool Resize(int32_t width, int32_t height);
    // Every cell that takes a random colour at level start (open, ice and both wooden boxes) gets a
    // colour of the level's own colour count, drawn so that no three of one colour stand in a row or a
    // column; a preset carton or cake box, fruit or colour bomb stays where it was put.
    // Refused when no such colouring is found (fewer than three colours can leave no choice).
    bool RandomFill(Random& random);
    bool SetNumber(LevelNumber which, int32_t value);
    bool SetHard(bool hard);

    // The collection's order. The game plays a level by its position and keeps each tutorial by its
    // level's position, so these move a level's tutorial with it, and number the levels 1, 2, 3, ...
    // in collection order again (the number the game shows). Each is one step of the history.
    // A new level as Create makes it, put in the open level's place (the open level and those after
    // it move one later) and opened. Refused with no level open or a size outside the range.
    bool Insert(int32_t width, int32_t height, int32_t colours);
    // The open level goes, with its tutorial; the level that takes its place is opened (the one before
    // it when it was the last, none when it was the only one).
    bool Remove();
    // The open level trades places with the one before it (`by` -1) or after it (+1), and stays open.
    // Refused at either end of the collection.
    bool Move(int32_t by);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    bool Undo();
    bool Redo();

  private:
    // One step of the history: the level at `index` before and after (nothing: it did not exist), and
    // the level that was open before it. A step that changed the collection's order keeps the whole
    // collection before and after it instead, and the level open after it.
    struct Step {
        size_t index = 0;
        std::optional<LevelSave> before;
        std::optional<LevelSave> after;
        std::optional<int32_t> open_before;
        std::optional<AllLevels> all_before{};
        std::optional<AllLevels> all_after{};
        std::optional<int32_t> open_after{};
    };

    LevelSave* Editable();
    size_t CurrentIndex() const;
    // Records the change from `before` to the current level, or nothing when they are equal.
    bool Commit(LevelSave before);
    // Puts the levels in the order `order` gives (old positions; -1 for `added`), their tutorials with
    // them, numbers them anew and records the step; `open` is the new position of the level to open.
    void Reorder(const std::vector<int32_t>& order, const LevelSave* added, std::optional<size_t> open);
    void Apply(const Step& step, bool forward);
    static void CountIce(LevelSave& level);

    AllLevels levels_;
    std::optional<int32_t> current_;
    std::vector<Step> history_;
    size_t done_ = 0;
    uint64_t revision_ = 0;
};

} // namespace teatime
