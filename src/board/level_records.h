#pragma once

// The level records and the numeric codes every board rule speaks in.
// Plain data: public members, every number 0, every boolean false, every reference empty.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace teatime {

enum class CellType : int32_t {
    open = 0,
    hole = 1,
    ice = 2,
    wood_box = 3,
    wood_ice = 4,
    cookie = 5,
    blot = 6,
};

// Element type codes: 1..6 are the colours; 100 and above never take part in a line.
namespace element_code {
inline constexpr int32_t none = 0;
inline constexpr int32_t pink = 1;
inline constexpr int32_t violet = 2;
inline constexpr int32_t red = 3;
inline constexpr int32_t orange = 4;
inline constexpr int32_t cyan = 5;
inline constexpr int32_t blue = 6;
inline constexpr int32_t colour_bomb = 99;
inline constexpr int32_t carton_box = 100;
inline constexpr int32_t cake_box = 101;
inline constexpr int32_t cherry = 102;
inline constexpr int32_t apple = 103;
inline constexpr int32_t first_custom = 100;
} // namespace element_code

// Bonus type codes carried by an element.
namespace bonus_code {
inline constexpr int32_t none = 0;
inline constexpr int32_t line_row = 1;
inline constexpr int32_t line_column = 2;
inline constexpr int32_t bomb = 3;
inline constexpr int32_t colour_bomb = 4;
} // namespace bonus_code

enum class GoalType : int32_t {
    score = 0,
    ice = 1,
    cheery = 2,
    apple = 3,
    pink = 4,
    violet = 5,
    red = 6,
    orange = 7,
    cyan = 8,
    blue = 9,
    fruits = 10,
    elements = 11,
};

// A colour code t counts for the goal kind t + 3.
inline constexpr GoalType GoalForColour(int32_t colour) { return static_cast<GoalType>(colour + 3); }

// The bonus an element preset in a level is dealt with: the colour bomb's code deals a colour bomb, every
// other code a plain element.
inline constexpr int32_t PresetBonus(int32_t code) {
    return code == element_code::colour_bomb ? bonus_code::colour_bomb : bonus_code::none;
}

// A rectangular grid indexed [x][y]: x the column from the left, y the row from the bottom.
template <typename T>
struct Grid2D {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<T> cells; // column-major: all rows of column 0 first, y varying fastest

    Grid2D() = default;
    Grid2D(int32_t w, int32_t h, T fill = T{}) : width(w), height(h), cells(static_cast<size_t>(w) * h, fill) {}

    T& at(int32_t x, int32_t y) { return cells[static_cast<size_t>(x) * height + y]; }
    const T& at(int32_t x, int32_t y) const { return cells[static_cast<size_t>(x) * height + y]; }
    bool contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool operator==(const Grid2D&) const = default;
};

// An integer grid position or a move in cells; x to the right, y upwards.
struct GridPos {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const GridPos&) const = default;
};

// One forced move of a level's tutorial: the player swaps the element at `firs_element` (where the hand
// starts) with its neighbour at `second_element` (where the hand ends). The cells of `addetive_elements`
// are left clear of fog as well, for instance the rest of the line that the move completes.
struct TutorialMoves {
    GridPos firs_element;
    GridPos second_element;
    std::vector<GridPos> addetive_elements;

    bool operator==(const TutorialMoves&) const = default;
};

// The tutorial of one level: `level` is the level's position in the collection, `moves` the forced moves
// in order.
struct TutorialData {
    int32_t level = 0;
    std::vector<TutorialMoves> moves;

    bool operator==(const TutorialData&) const = default;
};

// One level as the collection stores it; members in their file order.
struct LevelSave {
    int32_t level_name = 0;
    bool hard_level = false;
    Grid2D<CellType> field;
    Grid2D<int32_t> elements;
    int32_t max_types = 0;
    int32_t goal_score = 0;
    int32_t goal_ices = 0;
    int32_t goal_cherrys = 0;
    int32_t goal_apples = 0;
    int32_t goal_pink = 0;
    int32_t goal_violet = 0;
    int32_t goal_red = 0;
    int32_t goal_orange = 0;
    int32_t goal_cyan = 0;
    int32_t goal_blue = 0;
    int32_t steps = 0; // a stored 0 stands for 30
    int32_t one_star_score = 0;
    int32_t two_star_score = 0;
    int32_t three_star_score = 0;

    bool operator==(const LevelSave&) const = default;
};

// The level collection; the game picks a level by its position in `levels`. The first levels teach the
// game with the forced moves of `tutorials`.
struct AllLevels {
    std::vector<LevelSave> levels;
    std::vector<TutorialData> tutorials{};

    bool operator==(const AllLevels&) const = default;
};

} // namespace teatime
