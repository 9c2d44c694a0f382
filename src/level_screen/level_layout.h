#pragma once

// level_layout: where the level screen's parts go in a window of any shape, as plain arithmetic.
//
// In a portrait window the goal panel (moves, goal, score and the pause button under the moves) stands
// at the top, the booster bar at the bottom, and the board is as large as fits between them, a margin
// from each and from the window's sides. In a wide window the board takes the window's height and the
// panel, the banner and the bar stand in a column beside it. Whichever of the two gives the larger cells
// is used. Award banners ("Good!") stand above the board (in the column of a wide window), never over
// its middle. The damaged-file notice of a start straight onto a level takes the banner's place in a
// wide window's column; in a portrait window it hangs under the goal panel, and while it is shown the
// board keeps clear of it (smaller for those seconds when the room above the board cannot hold it).
// Every rectangle is in window pixels, origin at the upper-left corner, y down.

#include <cstdint>

#include "board/level_records.h"
#include "platform/render/draw_list.h"
#include "platform/scene/geometry.h"

namespace teatime {

// The cells a board uses: the grid's size and the box of the cells that are not holes (inclusive cell
// indices, y counting from the bottom row as the board does).
struct BoardShape {
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t first_column = 0;
    int32_t first_row = 0;
    int32_t last_column = -1;
    int32_t last_row = -1;

    // The whole grid, no holes.
    static BoardShape Full(int32_t columns, int32_t rows);
    // The box of the cells of `field` that are not holes (the whole grid when every cell is a hole).
    static BoardShape Of(const Grid2D<CellType>& field);
    int32_t UsedColumns() const { return last_column - first_column + 1; }
    int32_t UsedRows() const { return last_row - first_row + 1; }
};

// The design sizes of the parts, in reference-canvas units (the 1080 x 1920 canvas). Their children are
// laid out inside them: the panel's from its upper edge's middle, the bar's and banner's from their centre.
namespace level_layout_design {
inline constexpr Vec2 kPanel{1080.0f, 440.0f};
inline constexpr Vec2 kBar{1000.0f, 220.0f};
inline constexpr Vec2 kBanner{940.0f, 280.0f};
inline constexpr Vec2 kHelp{960.0f, 130.0f};
// The loading screen's notice of a damaged stored file, when the game starts straight on a level.
inline constexpr Vec2 kNotice{980.0f, 230.0f};
// The pause button inside the panel: its centre from the panel's upper edge's middle (y down), and size.
inline constexpr Vec2 kPauseCentre{-395.0f, 350.0f};
inline constexpr float kPauseSize = 120.0f;
// Space between the parts and from the window's edges, on the reference canvas; a window gives it at the
// scale of its shorter side to the canvas's width, so that a wide window's board does not touch its edges.
inline constexpr float kMargin = 24.0f;
// Under the bar, from the window's lower edge.
inline constexpr float kBarFloor = 30.0f;
// A wide window leaves this share of its height free above and below the board (the margin at least), so
// that a tall board is not drawn from edge to edge.
inline constexpr float kWideBoardRoom = 0.05f;
// Beside the board the column's parts grow no larger than this many design units to one cell's pixel (a
// booster button of 200 units about one and a half cells), so that a narrow board is not dwarfed by them;
// the room left over is shared out evenly on both sides of the column and of the board.
inline constexpr float kColumnUnitsPerCell = 135.0f;
} // namespace level_layout_design

struct LevelLayout {
    bool side_column = false;
    // Window pixels between the parts and from the window's edges.
    float margin = 0.0f;
    // The used cells of the board, and the pixels of one cell.
    Rect board;
    float cell = 0.0f;
    // Window pixels per design unit of the goal panel and the booster bar; the banner and the help keep
    // the reference canvas's scale.
    float ui_scale = 0.0f;
    Rect goal_panel;
    Rect pause_button;
    Rect booster_bar;
    Rect booster_help;
    Rect banner;
    // Where a character's dialogue may stand: the room between the panel and the bar (portrait), or
    // beside the column (wide), so that it never covers either.
    Rect dialogue;
    // The damaged-file notice at the canvas's scale, clear of the panel and the bar: in a wide window in
    // the banner's place of the column, else under the goal panel. With `notice_shown` it covers no cell.
    Rect notice;
};

LevelLayout LayOutLevel(ScreenSize window, const BoardShape& shape, bool notice_shown = false);

} // namespace teatime
