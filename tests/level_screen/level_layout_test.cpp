#include "level_screen/level_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "board/level_file.h"

namespace teatime {
namespace {

namespace design = level_layout_design;

float Right(const Rect& r) { return r.x + r.w; }
float Bottom(const Rect& r) { return r.y + r.h; }

// The space between two rectangles along the axis they are apart on; negative when they overlap.
float Gap(const Rect& a, const Rect& b) {
    const float dx = std::max(b.x - Right(a), a.x - Right(b));
    const float dy = std::max(b.y - Bottom(a), a.y - Bottom(b));
    return std::max(dx, dy);
}

bool Inside(const Rect& inner, const Rect& outer, float margin) {
    const float e = 0.01f;
    return inner.x >= outer.x + margin - e && inner.y >= outer.y + margin - e &&
           Right(inner) <= Right(outer) - margin + e && Bottom(inner) <= Bottom(outer) - margin + e;
}

std::string Name(ScreenSize s, const BoardShape& b) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " board " + std::to_string(b.columns) +
           "x" + std::to_string(b.rows) + " used " + std::to_string(b.first_column) + "," +
           std::to_string(b.first_row) + ".." + std::to_string(b.last_column) + "," + std::to_string(b.last_row);
}

bool SameShape(const BoardShape& a, const BoardShape& b) {
    return a.columns == b.columns && a.rows == b.rows && a.first_column == b.first_column &&
           a.first_row == b.first_row && a.last_column == b.last_column && a.last_row == b.last_row;
}

std::vector<BoardShape> Boards() {
    std::vector<BoardShape> boards;
    // Square boards from 5 to 9 cells and narrow and flat ones.
    for (auto [c, r] : {std::pair{7, 7}, std::pair{7, 8}, std::pair{8, 8}, std::pair{9, 9}, std::pair{5, 5},
                        std::pair{6, 6}, std::pair{8, 9}, std::pair{9, 5}, std::pair{5, 9}}) {
        boards.push_back(BoardShape::Full(c, r));
    }
    // Boards with holes: an empty top row and left column, a narrow middle.
    boards.push_back({9, 9, 1, 0, 8, 7});
    boards.push_back({9, 9, 3, 0, 5, 8});
    boards.push_back({7, 8, 0, 2, 6, 7});
    // Every board of the shipped collection, up to its 12 x 12 and its 6 x 11.
    const auto shipped = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    EXPECT_TRUE(static_cast<bool>(shipped));
    if (shipped) {
        for (const LevelSave& level : shipped->levels) {
            const BoardShape shape = BoardShape::Of(level.field);
            if (std::none_of(boards.begin(), boards.end(), [&](const BoardShape& b) { return SameShape(b, shape); })) {
                boards.push_back(shape);
            }
        }
    }
    return boards;
}

// For every window shape and board, the board lies inside the window with a margin, and no part of the
// interface (goal panel, pause button, booster bar) comes within a margin of a cell; the interface lies
// inside the window; the banner stands above the board or beside it, never over it; the dialogue's room
// holds the board and none of the interface.
TEST(LevelLayout, EveryBoardFitsBetweenThePanelAndTheBarWithAMargin) {
    const ScreenSize windows[] = {{540, 960},  {432, 960},  {360, 900},   {1080, 1920}, {1080, 2400}, {720, 1280},
                                  {1280, 720}, {1920, 1080}, {1000, 1000}, {800, 1000},  {2400, 1000}};
    const std::vector<BoardShape> boards = Boards();
    for (const ScreenSize window : windows) {
        const Rect screen{0.0f, 0.0f, static_cast<float>(window.width), static_cast<float>(window.height)};
        const float fit = std::min(screen.w / 1080.0f, screen.h / 1920.0f);
        for (const BoardShape& shape : boards) {
            SCOPED_TRACE(Name(window, shape));
            const LevelLayout l = LayOutLevel(window, shape);
            // Never narrower than the canvas's margin, and in a wide window a margin a player sees.
            const float margin = l.margin;
            EXPECT_GE(margin, design::kMargin * fit - 1e-4f);
            EXPECT_GE(margin, 0.02f * std::min(screen.w, screen.h));
            ASSERT_GT(l.cell, 0.0f);
            EXPECT_NEAR(l.board.w, l.cell * static_cast<float>(shape.UsedColumns()), 0.01f);
            EXPECT_NEAR(l.board.h, l.cell * static_cast<float>(shape.UsedRows()), 0.01f);
            EXPECT_TRUE(Inside(l.board, screen, margin));
            for (const Rect& part : {l.goal_panel, l.pause_button, l.booster_bar}) {
                EXPECT_GE(Gap(part, l.board), margin - 0.01f);
                EXPECT_TRUE(Inside(part, screen, 0.0f));
                // A character's dialogue has room beside or between them.
                EXPECT_GE(Gap(part, l.dialogue), -0.01f);
            }
            EXPECT_TRUE(Inside(l.dialogue, screen, 0.0f));
            EXPECT_TRUE(Inside(l.board, l.dialogue, 0.0f));
            EXPECT_TRUE(Inside(l.pause_button, l.goal_panel, 0.0f));
            EXPECT_GE(Gap(l.goal_panel, l.booster_bar), -0.01f);
            EXPECT_GE(Gap(l.banner, l.board), -0.01f);
            EXPECT_GE(Gap(l.booster_help, l.board), -0.01f);
            EXPECT_TRUE(Inside(l.banner, screen, 0.0f));
            EXPECT_GE(Gap(l.banner, l.booster_bar), -0.01f);
            if (!l.side_column) {
                EXPECT_LE(Bottom(l.banner), l.board.y + 0.01f);
            }
            // The interface is never smaller than on the letterboxed reference canvas.
            EXPECT_GE(l.ui_scale, fit - 1e-6f);
        }
    }
}

// The board takes all the room its shape allows: as wide as the window less its margins, or as tall as
// the space between the panel and the bar (portrait), or the window's height less its room (beside the
// column).
TEST(LevelLayout, TheBoardIsAsLargeAsTheRoomAllows) {
    struct Case {
        ScreenSize window;
        BoardShape shape;
        bool side_column;
    };
    const Case cases[] = {
        {{540, 960}, BoardShape::Full(7, 7), false},  {{540, 960}, BoardShape::Full(9, 9), false},
        {{432, 960}, BoardShape::Full(7, 8), false},  {{360, 900}, BoardShape::Full(5, 9), false},
        {{1280, 720}, BoardShape::Full(9, 9), true},  {{1280, 720}, BoardShape::Full(7, 8), true},
        {{1280, 720}, BoardShape::Full(6, 9), true},
        {{1920, 1080}, BoardShape::Full(5, 5), true}, {{1000, 1000}, BoardShape::Full(9, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.window, c.shape));
        const float w = static_cast<float>(c.window.width);
        const float h = static_cast<float>(c.window.height);
        const LevelLayout l = LayOutLevel(c.window, c.shape);
        const float margin = l.margin;
        EXPECT_EQ(l.side_column, c.side_column);
        if (l.side_column) {
            const float column_right = std::max(Right(l.goal_panel), Right(l.booster_bar));
            const float room = std::max(margin, design::kWideBoardRoom * h);
            EXPECT_TRUE(std::abs(l.board.h - (h - 2 * room)) < 0.5f ||
                        std::abs(l.board.w - (w - column_right - 2 * margin)) < 0.5f);
            // Panel and bar share the column beside the board.
            EXPECT_LE(column_right, l.board.x);
        } else {
            const float room_h = l.booster_bar.y - Bottom(l.goal_panel) - 2 * margin;
            EXPECT_TRUE(std::abs(l.board.w - (w - 2 * margin)) < 0.5f || std::abs(l.board.h - room_h) < 0.5f);
            EXPECT_NEAR(l.board.x + l.board.w * 0.5f, w * 0.5f, 0.5f);
        }
    }
}

// A tall narrow board in a wide window (level 26's 6 x 9 at 1280 x 720) is not drawn from edge to edge:
// a twentieth of the height stays free above and below it, the column beside it grows no larger than the
// cells warrant, and the width left over is shared evenly before the column, between it and the board,
// and after the board.
TEST(LevelLayout, ANarrowBoardInAWideWindowHasRoomAroundIt) {
    for (const ScreenSize window : {ScreenSize{1280, 720}, ScreenSize{1920, 1080}, ScreenSize{2400, 1000}}) {
        for (const BoardShape& shape : {BoardShape::Full(6, 9), BoardShape::Full(5, 9), BoardShape::Full(7, 8)}) {
            SCOPED_TRACE(Name(window, shape));
            const float w = static_cast<float>(window.width);
            const float h = static_cast<float>(window.height);
            const LevelLayout l = LayOutLevel(window, shape);
            ASSERT_TRUE(l.side_column);
            EXPECT_GE(l.board.y, 0.05f * h - 0.01f);
            EXPECT_LE(Bottom(l.board), 0.95f * h + 0.01f);
            EXPECT_LE(l.ui_scale, l.cell / design::kColumnUnitsPerCell + 1e-4f);
            const float before = std::min(l.goal_panel.x, l.booster_bar.x);
            const float between = l.board.x - std::max(Right(l.goal_panel), Right(l.booster_bar));
            const float after = w - Right(l.board);
            EXPECT_NEAR(before, between, 0.5f);
            EXPECT_NEAR(after, between, 0.5f);
        }
    }
}

TEST(LevelLayout, ABoardWithHolesIsFittedByTheCellsItUses) {
    Grid2D<CellType> field(7, 6, CellType::hole);
    field.at(2, 1) = CellType::open;
    field.at(5, 4) = CellType::ice;
    const BoardShape shape = BoardShape::Of(field);
    EXPECT_EQ(shape.columns, 7);
    EXPECT_EQ(shape.rows, 6);
    EXPECT_EQ(shape.first_column, 2);
    EXPECT_EQ(shape.first_row, 1);
    EXPECT_EQ(shape.last_column, 5);
    EXPECT_EQ(shape.last_row, 4);
    // Nothing but holes: the whole grid.
    const BoardShape empty = BoardShape::Of(Grid2D<CellType>(5, 5, CellType::hole));
    EXPECT_EQ(empty.UsedColumns(), 5);
    EXPECT_EQ(empty.UsedRows(), 5);
    // No window, or no cells: nothing to lay out.
    EXPECT_EQ(LayOutLevel({0, 0}, BoardShape::Full(7, 7)).cell, 0.0f);
    EXPECT_EQ(LayOutLevel({540, 960}, BoardShape::Full(0, 0)).cell, 0.0f);
}

// The damaged-file notice shown over a level covers no cell in any window, nor the panel or the bar, and
// lies inside the window; the board gives way to it only where the room above the board is too small.
TEST(LevelLayout, TheNoticeCoversNoCellInAnyWindow) {
    const ScreenSize windows[] = {{540, 960},  {432, 960},  {360, 900},  {1080, 2400}, {1080, 1920}, {720, 1280},
                                  {1280, 720}, {1920, 1080}, {1000, 1000}, {800, 1000}, {2400, 1000}};
    int made_room = 0;
    const std::vector<BoardShape> boards = Boards();
    for (const ScreenSize window : windows) {
        const Rect screen{0.0f, 0.0f, static_cast<float>(window.width), static_cast<float>(window.height)};
        for (const BoardShape& shape : boards) {
            SCOPED_TRACE(Name(window, shape));
            const LevelLayout plain = LayOutLevel(window, shape);
            const LevelLayout l = LayOutLevel(window, shape, true);
            ASSERT_GT(l.cell, 0.0f);
            EXPECT_GE(Gap(l.notice, l.board), -0.01f);
            EXPECT_GE(Gap(l.notice, l.goal_panel), -0.01f);
            EXPECT_GE(Gap(l.notice, l.booster_bar), -0.01f);
            EXPECT_TRUE(Inside(l.notice, screen, 0.0f));
            EXPECT_TRUE(Inside(l.board, screen, l.margin));
            if (Gap(plain.notice, plain.board) >= plain.margin) {
                EXPECT_EQ(l.cell, plain.cell) << "the board gives way only to a notice that would cover it";
                EXPECT_EQ(l.board.y, plain.board.y);
            } else {
                // Moved down under the notice, and smaller where the height was what limited it.
                ++made_room;
                EXPECT_LE(l.cell, plain.cell);
            }
        }
    }
    // At 540 x 960 the room above a square board is ~40 pixels and the notice ~115 tall.
    EXPECT_GT(made_room, 0);
}

} // namespace
} // namespace teatime
