/*
 * Judges stored levels without playing them and reports what it finds as messages; no level is
 * changed. CheckLevels runs CheckLevel over the collection and then looks at the tutorials, while
 * LevelNotes gathers the lesser remarks from UncountedGoals and NeverRefilledCells. CheckLevel
 * goes from cheap tests of sizes, counts and codes to a bounded backtracking search for a start
 * without ready-made lines, and later tests lean on flags set by earlier ones. Refill is judged by
 * a flood from the top row that follows the board's own movement rules. Boards are walked column
 * by column, with y = 0 at the bottom.
 */
#include "board/level_check.h"
#include "board/board_rules.h"
#include "board/tutorial_check.h"

#include <array>
#include <deque>

namespace teatime {

namespace {

// The name and goal tables in CheckLevel have six entries and are indexed up to this number, so
// raising it means extending both, and the text of the max_types message.
constexpr int32_t kMaxColours = 6;

// A range test: it holds only while `open` is the first cell type, `blot` the last, and the codes
// between them have no gaps. The level reader casts codes as they stand, so values outside the
// enumeration do arrive here.
bool KnownCellType(CellType type) {
    return static_cast<int32_t>(type) >= static_cast<int32_t>(CellType::open) &&
           static_cast<int32_t>(type) <= static_cast<int32_t>(CellType::blot);
}

// The preset element codes the board can build: nothing, a colour, the colour bomb, the custom elements.
bool KnownElement(int32_t code) {
    return code == element_code::none || (code >= element_code::pink && code <= element_code::blue) ||
           code == element_code::colour_bomb ||
           (code >= element_code::carton_box && code <= element_code::apple);
}

// Cells that get a random colour at level start when no element is preset there.
bool TakesRandomColour(CellType type) {
    // A cell of another type (hole, cookie, blot) without a preset stays colourless and so
    // interrupts a line in ColouringSearch.
    return type == CellType::open || type == CellType::ice || type == CellType::wood_box ||
           type == CellType::wood_ice;
}

// Preset codes below the custom elements match like colours (three colour bombs make a line).
bool Matches(int32_t code) {
    // Leaving 0 out matters, because ColouringSearch uses colour 0 for "nothing here that could
    // match".
    return code > 0 && code < element_code::first_custom;
}

// Every line is tested when the last of its cells is decided: a line of fixed cells by PresetLine,
// any other by Solve as it colours the line's last free cell. Solve never looks for lines made of
// presets alone, so PresetLine has to be asked as well.
class ColouringSearch {
  public:
    // `field` and `elements` must have the same size, since the presets are read at the positions
    // of `field`.
    ColouringSearch(const LevelSave& level, long budget)
        : width_(level.field.width), height_(level.field.height), colours_(level.max_types), budget_(budget),
          colour_(level.field.cells.size(), 0), order_(level.field.cells.size(), kFixed) {
        // This loop order becomes the search order: a free cell's place in `free_` decides which
        // neighbours it is tested against.
        for (int32_t x = 0; x < width_; ++x) {
            for (int32_t y = 0; y < height_; ++y) {
                size_t cell = Index(x, y);
                int32_t preset = level.elements.at(x, y);
                if (preset != element_code::none) {
                    // A preset counts whatever the cell type under it. A custom element gets 0, so
                    // it takes part in no line and interrupts those around it.
                    colour_[cell] = Matches(preset) ? preset : 0;
                } else if (TakesRandomColour(level.field.at(x, y))) {
                    order_[cell] = static_cast<int32_t>(free_.size());
                    free_.push_back(cell);
                }
            }
        }
    }

    // The first cell of a line that the preset elements make by themselves, if any.
    bool PresetLine(int32_t& line_x, int32_t& line_y) const {
        for (int32_t x = 0; x < width_; ++x) {
            for (int32_t y = 0; y < height_; ++y) {
                // Asking from a fixed cell makes Decided answer 0 for every free cell, so only
                // presets can complete the line.
                if (order_[Index(x, y)] == kFixed && LineAt(x, y, Index(x, y))) {
                    line_x = x;
                    line_y = y;
                    return true;
                }
            }
        }
        return false;
    }

    // Colours the free cells in board order, each time trying every colour that makes no line
    // with the cells already decided.
    bool Solve(bool& decided) {
        // `depth` is the position in `free_` of the cell being coloured; all free cells before it
        // hold colours that make no line. `tried[depth]` is the last colour tried there, 0 for
        // none, so a return to the cell goes on with the next colour instead of starting over.
        size_t depth = 0;
        std::vector<int32_t> tried(free_.size(), 0);
        while (depth < free_.size()) {
            size_t cell = free_[depth];
            bool placed = false;
            while (tried[depth] < colours_) {
                // The budget counts colour trials, not cells: a budget of 5 allows five trials and
                // gives up at the sixth. Giving up proves nothing about the level, hence `decided`
                // is false.
                if (--budget_ < 0) {
                    decided = false;
                    return false;
                }
                colour_[cell] = ++tried[depth];
                // Undoes Index: with a height of 9, cell 21 is x = 2, y = 3.
                if (!LineAt(static_cast<int32_t>(cell / height_), static_cast<int32_t>(cell % height_),
                            cell)) {
                    placed = true;
                    break;
                }
            }
            if (placed) {
                ++depth;
                continue;
            }
            // Every colour failed here, so an earlier cell has to change. Resetting `tried` lets
            // this cell start again from colour 1 when the search comes back to it; otherwise
            // valid colourings would be skipped.
            colour_[cell] = 0;
            tried[depth] = 0;
            // The first free cell has run out of colours, so every combination is ruled out and
            // the "no" is certain.
            if (depth == 0) {
                decided = true;
                return false;
            }
            --depth;
        }
        // Also reached at once when there are no free cells, since the presets are then the whole
        // start.
        decided = true;
        return true;
    }

  private:
    static constexpr int32_t kFixed = -1;

    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(x) * height_ + y; }

    // The cell's colour if it is decided by the time `cell` is coloured, else 0.
    int32_t Decided(int32_t x, int32_t y, size_t cell) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return 0;
        }
        size_t other = Index(x, y);
        int32_t order = order_[other];
        // A free cell later in the order has no say yet; it tests the same line itself when its
        // turn comes.
        if (order != kFixed && order_[cell] != kFixed && order > order_[cell]) {
            return 0;
        }
        if (order != kFixed && order_[cell] == kFixed) {
            return 0;
        }
        return colour_[other];
    }

    // Whether a line of three runs through (x, y) among the cells decided so far.
    bool LineAt(int32_t x, int32_t y, size_t cell) const {
        int32_t colour = colour_[cell];
        // This must come before the scan: Decided also answers 0 for cells off the board or not
        // yet coloured, and three of those would otherwise pass for a line.
        if (colour == 0) {
            return false;
        }
        static constexpr std::array<std::array<int32_t, 2>, 2> kDirections = {{{1, 0}, {0, 1}}};
        for (const auto& d : kDirections) {
            // Tries the three windows that contain the cell: offsets -2 to 0, -1 to 1 and 0 to 2.
            // A longer line contains one of them, so it is found too.
            for (int32_t start = -2; start <= 0; ++start) {
                bool line = true;
                for (int32_t k = start; k < start + 3 && line; ++k) {
                    if (k != 0) {
                        line = Decided(x + k * d[0], y + k * d[1], cell) == colour;
                    }
                }
                if (line) {
                    return true;
                }
            }
        }
        return false;
    }

    int32_t width_;
    int32_t height_;
    int32_t colours_;
    long budget_;
    std::vector<int32_t> colour_;
    std::vector<int32_t> order_; // position among the free cells, or kFixed
    // The inverse of `order_`: for a free cell c, `free_[order_[c]]` is c.
    std::vector<size_t> free_;
};

// Which cells a sweet dropped in at the top can come to, on the board as it is once every obstacle is
// gone (holes stay). A sweet at rest falls straight down when it can (CanColapseTo: one cell, or over a run
// of holes); else it slides to a lower diagonal neighbour that its own column cannot feed
// (CanFillAnother). Every cell of an empty board is empty, so both rules say where a sweet could go once
// the cells around have emptied.
Grid2D<uint8_t> ReachableCells(const Grid2D<CellType>& field) {
    BoardCells cells = CellsOfField(field);
    for (FieldCell& cell : cells.cells) {
        if (cell.type != CellType::hole) {
            cell.type = CellType::open;
        }
    }
    Grid2D<uint8_t> reached(field.width, field.height);
    std::deque<GridPos> next;
    // Marks a cell as it is queued rather than as it is taken out, so each cell enters the queue
    // at most once and the flood ends.
    const auto reach = [&](GridPos p) {
        if (cells.at(p.x, p.y).type != CellType::hole && reached.at(p.x, p.y) == 0) {
            reached.at(p.x, p.y) = 1;
            next.push_back(p);
        }
    };
    for (int32_t x = 0; x < field.width && field.height > 0; ++x) {
        reach(GridPos{x, field.height - 1});
    }
    while (!next.empty()) {
        const GridPos at = next.front();
        next.pop_front();
        // Nothing lies below the bottom row, and the rules below would be asked about y = -1.
        if (at.y == 0) {
            continue;
        }
        // The rule is asked about the cell below, but the distance counts from the sweet itself:
        // from y = 5 over a hole at y = 4 to an open cell at y = 3 takes a fall of 2.
        if (const int32_t fall = CanColapseTo(cells, GridPos{at.x, at.y - 1}); fall > 0) {
            reach(GridPos{at.x, at.y - fall});
        }
        for (const int32_t dx : {1, -1}) {
            const GridPos side{at.x + dx, at.y - 1};
            // `contains` has to come first, because at the board's edge `side` lies outside the
            // grid.
            if (cells.contains(side.x, side.y) && CheckCellOpen(cells.at(side.x, side.y)) &&
                !CanFillAnother(cells, side)) {
                reach(side);
            }
        }
    }
    return reached;
}

} // namespace

// Boards of different size, fewer than one colour or a line among the presets give a decided "no"
// without a search. Running out of budget returns false as well, so a caller that must tell the
// two apart has to pass `decided`.
bool LineFreeColouringExists(const LevelSave& level, bool* decided, long budget) {
    bool known = true;
    bool exists = false;
    if (level.field.width == level.elements.width && level.field.height == level.elements.height &&
        level.max_types >= 1) {
        ColouringSearch search(level, budget);
        int32_t x = 0, y = 0;
        exists = !search.PresetLine(x, y) && search.Solve(known);
    }
    if (decided != nullptr) {
        *decided = known;
    }
    return exists;
}

// Carries on after a problem so that one run lists them all. `same_size` and `colours_ok` hold
// back the tests that would read outside a board or a table after an earlier failure.
std::vector<std::string> CheckLevel(const LevelSave& level) {
    std::vector<std::string> problems;
    auto size = [](const auto& grid) {
        return std::to_string(grid.width) + " x " + std::to_string(grid.height);
    };
    bool same_size = level.field.width == level.elements.width && level.field.height == level.elements.height;
    if (!same_size) {
        problems.push_back("field is " + size(level.field) + " but elements is " + size(level.elements));
    } else if (level.field.width <= 0 || level.field.height <= 0) {
        problems.push_back("the board is empty (" + size(level.field) + ")");
    }
    bool colours_ok = level.max_types >= 1 && level.max_types <= kMaxColours;
    if (!colours_ok) {
        problems.push_back("max_types is " + std::to_string(level.max_types) + ", not 1 to 6");
    }
    const int32_t goals[] = {level.goal_score, level.goal_ices,   level.goal_cherrys, level.goal_apples,
                             level.goal_pink,  level.goal_violet, level.goal_red,     level.goal_orange,
                             level.goal_cyan,  level.goal_blue};
    bool has_goal = false;
    for (int32_t goal : goals) {
        has_goal = has_goal || goal > 0;
    }
    if (!has_goal) {
        problems.push_back("no goal: every goal count is 0");
    }
    // Only a level whose one goal is colours counts them; the board deals colours 1 to
    // `max_types`, so a colour above that can be cleared only as often as it is preset.
    bool colour_goal_counts =
        level.goal_score <= 0 && level.goal_ices <= 0 && level.goal_cherrys <= 0 && level.goal_apples <= 0;
    // `colours_ok` also keeps the table index in range: a `max_types` of -3 would start the loop
    // at colour -2 and read entry -3.
    if (colour_goal_counts && colours_ok && same_size) {
        static constexpr const char* kColourNames[] = {"pink", "violet", "red", "orange", "cyan", "blue"};
        const int32_t colour_goals[] = {level.goal_pink,   level.goal_violet, level.goal_red,
                                        level.goal_orange, level.goal_cyan,   level.goal_blue};
        // With `max_types` 4 this tests colours 5 and 6, cyan and blue; with 6 it tests nothing.
        for (int32_t colour = level.max_types + 1; colour <= kMaxColours; ++colour) {
            int32_t goal = colour_goals[colour - 1];
            if (goal <= 0) {
                continue;
            }
            int32_t preset = 0;
            for (int32_t code : level.elements.cells) {
                preset += code == colour ? 1 : 0;
            }
            // Exactly enough is enough: three preset cyan satisfy a goal of 3, while a goal of 4
            // is reported.
            if (preset < goal) {
                std::string name = kColourNames[colour - 1];
                problems.push_back("goal_" + name + " is " + std::to_string(goal) + " but max_types " +
                                   std::to_string(level.max_types) + " deals no " + name + " and only " +
                                   std::to_string(preset) + " " + name +
                                   " are preset: the goal cannot be met");
            }
        }
    }
    int unknown = 0;
    std::string first_unknown;
    for (int32_t x = 0; x < level.field.width; ++x) {
        for (int32_t y = 0; y < level.field.height; ++y) {
            // The counter rises only for unknown codes, since a known one ends the condition
            // before it. The first is described and the rest are just counted, so three unknown
            // cells read as the first "and 2 more".
            if (!KnownCellType(level.field.at(x, y)) && unknown++ == 0) {
                first_unknown = std::to_string(static_cast<int32_t>(level.field.at(x, y))) + " at [" +
                                std::to_string(x) + "][" + std::to_string(y) + "]";
            }
        }
    }
    if (unknown > 0) {
        problems.push_back("unknown cell type " + first_unknown +
                           (unknown > 1 ? " and " + std::to_string(unknown - 1) + " more" : ""));
    }
    if (same_size) {
        int unknown_elements = 0;
        std::string first;
        for (int32_t x = 0; x < level.elements.width; ++x) {
            for (int32_t y = 0; y < level.elements.height; ++y) {
                const int32_t code = level.elements.at(x, y);
                if (!KnownElement(code) && unknown_elements++ == 0) {
                    first =
                        std::to_string(code) + " at [" + std::to_string(x) + "][" + std::to_string(y) + "]";
                }
            }
        }
        if (unknown_elements > 0) {
            problems.push_back(
                "unknown element code " + first +
                (unknown_elements > 1 ? " and " + std::to_string(unknown_elements - 1) + " more" : ""));
        }
    }
    if (level.steps < 0) {
        problems.push_back("steps is " + std::to_string(level.steps) + ", not 0 (30 steps) or more");
    }
    // An empty board was reported above; without this guard `drops_in` would stay false and report
    // it a second time.
    if (level.field.width > 0 && level.field.height > 0) {
        bool drops_in = false;
        for (int32_t x = 0; x < level.field.width; ++x) {
            drops_in = drops_in || level.field.at(x, level.field.height - 1) != CellType::hole;
        }
        if (!drops_in) {
            problems.push_back("no sweet ever drops in: every cell of the top row is a hole");
        }
    }
    // The search needs equal sizes to read the presets and a sensible number of colours; the limit
    // of a million trials bounds how long one level can take.
    if (same_size && colours_ok) {
        ColouringSearch search(level, 1'000'000);
        int32_t x = 0, y = 0;
        bool decided = true;
        // Has to be asked before Solve, which could succeed although the presets already make a
        // line.
        if (search.PresetLine(x, y)) {
            problems.push_back("no line-free colouring: the preset elements make a line at [" +
                               std::to_string(x) + "][" + std::to_string(y) + "]");
        } else if (!search.Solve(decided)) {
            problems.push_back(decided ? "no line-free colouring of the random cells with " +
                                             std::to_string(level.max_types) + " colour(s)"
                                       : "no line-free colouring found: the search gave up before deciding");
        }
    }
    return problems;
}

// Finds the lowest kind with a positive goal, then names every positive goal of another kind. With
// goal_score 5000 and goal_ices 12, score is counted and the message is about goal_ices 12.
std::vector<std::string> UncountedGoals(const LevelSave& level) {
    struct Goal {
        const char* name;
        int32_t count;
        int kind; // 0 score, 1 ice, 2 fruit, 3 colours: the order in which the level screen picks one
    };
    const Goal goals[] = {
        {"goal_score", level.goal_score, 0},     {"goal_ices", level.goal_ices, 1},
        {"goal_cherrys", level.goal_cherrys, 2}, {"goal_apples", level.goal_apples, 2},
        {"goal_pink", level.goal_pink, 3},       {"goal_violet", level.goal_violet, 3},
        {"goal_red", level.goal_red, 3},         {"goal_orange", level.goal_orange, 3},
        {"goal_cyan", level.goal_cyan, 3},       {"goal_blue", level.goal_blue, 3},
    };
    static constexpr const char* kKindNames[] = {"score", "ice", "fruit", "colours"};
    // Stays -1 when no goal is positive. The second loop then finds nothing to report, so the name
    // table is never read at -1.
    int counted = -1;
    for (const Goal& g : goals) {
        if (g.count > 0 && (counted < 0 || g.kind < counted)) {
            counted = g.kind;
        }
    }
    std::vector<std::string> uncounted;
    for (const Goal& g : goals) {
        if (g.count > 0 && g.kind != counted) {
            uncounted.push_back(std::string(g.name) + " " + std::to_string(g.count) +
                                " is not counted: the level's goal is its " + kKindNames[counted]);
        }
    }
    return uncounted;
}

std::vector<GridPos> NeverRefilledCells(const Grid2D<CellType>& field) {
    if (field.width <= 0 || field.height <= 0) {
        return {};
    }
    const Grid2D<uint8_t> reached = ReachableCells(field);
    std::vector<GridPos> cells;
    for (int32_t x = 0; x < field.width; ++x) {
        for (int32_t y = 0; y < field.height; ++y) {
            // Holes are left out because they hold no sweet in the first place.
            if (field.at(x, y) != CellType::hole && reached.at(x, y) == 0) {
                cells.push_back(GridPos{x, y});
            }
        }
    }
    return cells;
}

// However many cells are cut off, they share one note, such as "2 cells are never refilled"
// followed by [3][0] [3][1].
std::vector<std::string> LevelNotes(const LevelSave& level) {
    std::vector<std::string> notes = UncountedGoals(level);
    const std::vector<GridPos> never = NeverRefilledCells(level.field);
    if (!never.empty()) {
        std::string list;
        for (const GridPos p : never) {
            list += (list.empty() ? "" : " ") + std::string("[") + std::to_string(p.x) + "][" + std::to_string(p.y) + "]";
        }
        notes.push_back(std::to_string(never.size()) + (never.size() == 1 ? " cell is" : " cells are") +
                        " never refilled, no sweet can fall or slide in: " + list);
    }
    return notes;
}

std::vector<LevelProblem> LevelNotes(const AllLevels& levels) {
    std::vector<LevelProblem> notes;
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        // The vector is a temporary that belongs to this loop, so its strings can be moved out.
        for (std::string& message : LevelNotes(levels.levels[i])) {
            notes.push_back({i, levels.levels[i].level_name, std::move(message)});
        }
    }
    return notes;
}

std::vector<LevelProblem> CheckLevels(const AllLevels& levels) {
    std::vector<LevelProblem> problems;
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        for (std::string& message : CheckLevel(levels.levels[i])) {
            problems.push_back({i, levels.levels[i].level_name, std::move(message)});
        }
    }
    for (size_t t = 0; t < levels.tutorials.size(); ++t) {
        const TutorialData& tutorial = levels.tutorials[t];
        if (tutorial.level < 0 || static_cast<size_t>(tutorial.level) >= levels.levels.size()) {
            // There is no level to point at, so `index` may lie outside the collection and
            // `level_name` is 0. Level -2 is clamped to index 0, while level 120 in a collection
            // of 100 keeps index 120; check the range before using it.
            problems.push_back({static_cast<size_t>(std::max(tutorial.level, 0)), 0,
                                "tutorial " + std::to_string(t) + " is for level " +
                                    std::to_string(tutorial.level) + ", which the collection does not have"});
            continue;
        }
        const size_t at = static_cast<size_t>(tutorial.level);
        const LevelSave& level = levels.levels[at];
        // Compares addresses, not contents: a tutorial equal to the first but stored elsewhere in
        // the vector is still a second one. Its moves are not checked.
        if (TutorialOf(levels.tutorials, tutorial.level) != &tutorial) {
            problems.push_back({at, level.level_name,
                                "tutorial " + std::to_string(t) +
                                    " is a second tutorial for this level; only the first is played"});
            continue;
        }
        for (std::string& message : TutorialProblems(level, tutorial)) {
            problems.push_back({at, level.level_name, std::move(message)});
        }
    }
    return problems;
}

} // namespace teatime
