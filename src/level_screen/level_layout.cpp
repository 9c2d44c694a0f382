#include "level_screen/level_layout.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace teatime {

namespace design = level_layout_design;

BoardShape BoardShape::Full(int32_t columns, int32_t rows) {
    return {columns, rows, 0, 0, columns - 1, rows - 1};
}

BoardShape BoardShape::Of(const Grid2D<CellType>& field) {
    BoardShape shape{field.width, field.height, field.width, field.height, -1, -1};
    for (int32_t x = 0; x < field.width; ++x) {
        for (int32_t y = 0; y < field.height; ++y) {
            if (field.at(x, y) != CellType::hole) {
                shape.first_column = std::min(shape.first_column, x);
                shape.first_row = std::min(shape.first_row, y);
                shape.last_column = std::max(shape.last_column, x);
                shape.last_row = std::max(shape.last_row, y);
            }
        }
    }
    return shape.last_column < 0 ? Full(field.width, field.height) : shape;
}

namespace {

// A design-sized part of `scale` pixels a unit, its upper edge's middle at `top`.
Rect Hanging(Vec2 top, Vec2 size, float scale) {
    return {top.x - size.x * scale * 0.5f, top.y, size.x * scale, size.y * scale};
}

// The board of `cell`-pixel cells centred in `area`.
Rect CentredBoard(const Rect& area, const BoardShape& shape, float cell) {
    const float w = cell * static_cast<float>(shape.UsedColumns());
    const float h = cell * static_cast<float>(shape.UsedRows());
    return {area.x + (area.w - w) * 0.5f, area.y + (area.h - h) * 0.5f, w, h};
}

float CellToFit(const Rect& area, const BoardShape& shape) {
    return std::max(0.0f, std::min(area.w / static_cast<float>(shape.UsedColumns()),
                                   area.h / static_cast<float>(shape.UsedRows())));
}

Rect PauseIn(const Rect& panel, float scale) {
    const Vec2 top{panel.x + panel.w * 0.5f, panel.y};
    const Vec2 centre{top.x + design::kPauseCentre.x * scale, top.y + design::kPauseCentre.y * scale};
    const float size = design::kPauseSize * scale;
    return {centre.x - size * 0.5f, centre.y - size * 0.5f, size, size};
}

// Panel at the top, bar at the bottom, the board between; the banner and the help just above the board.
// The notice hangs under the panel; while it is up, a board that would reach under it keeps clear of it.
LevelLayout Portrait(float w, float h, const BoardShape& shape, float fit, float margin, bool notice_shown) {
    LevelLayout l;
    l.ui_scale = fit;
    l.margin = margin;
    l.goal_panel = Hanging({w * 0.5f, 0.0f}, design::kPanel, fit);
    l.booster_bar =
        Hanging({w * 0.5f, h - (design::kBarFloor + design::kBar.y) * fit}, design::kBar, fit);
    const float top = l.goal_panel.y + l.goal_panel.h + margin;
    l.notice = Hanging({w * 0.5f, top}, design::kNotice, fit);
    const auto fit_board = [&](float area_top) {
        const Rect area{margin, area_top, w - 2.0f * margin, l.booster_bar.y - margin - area_top};
        l.cell = CellToFit(area, shape);
        l.board = CentredBoard(area, shape, l.cell);
    };
    fit_board(top);
    const float under_notice = l.notice.y + l.notice.h + margin;
    if (notice_shown && l.board.y < under_notice) {
        fit_board(under_notice);
    }
    l.banner = Hanging({w * 0.5f, std::max(0.0f, l.board.y - design::kBanner.y * fit)}, design::kBanner, fit);
    l.booster_help = Hanging({w * 0.5f, std::max(0.0f, l.board.y - design::kHelp.y * fit)}, design::kHelp, fit);
    l.pause_button = PauseIn(l.goal_panel, fit);
    l.dialogue = {0.0f, top, w, l.booster_bar.y - margin - top};
    return l;
}

// The board the window's height less its room; beside it a column of the panel, the banner's place and the
// bar, the space left over shared evenly before, between and after them.
LevelLayout SideColumn(float w, float h, const BoardShape& shape, float fit, float margin) {
    LevelLayout l;
    l.side_column = true;
    l.margin = margin;
    const float column_h = design::kPanel.y + design::kBanner.y + design::kBar.y + design::kBarFloor;
    const float least_column = design::kPanel.x * fit;
    const float columns = static_cast<float>(shape.UsedColumns());
    const float room = std::max(margin, design::kWideBoardRoom * h);
    l.cell = (h - 2.0f * room) / static_cast<float>(shape.UsedRows());
    if (w - l.cell * columns - 3.0f * margin < least_column) {
        l.cell = std::min(l.cell, (w - least_column - 3.0f * margin) / columns);
    }
    l.cell = std::max(0.0f, l.cell);
    const float board_w = l.cell * columns;
    const float column_room = w - board_w - 3.0f * margin;
    const float scale = std::max(fit, std::min({column_room / design::kPanel.x, (h - 2.0f * margin) / column_h,
                                                l.cell / design::kColumnUnitsPerCell}));
    l.ui_scale = scale;
    const float column = design::kPanel.x * scale;
    const float space = std::max(margin, (w - column - board_w) / 3.0f);
    const float centre = space + column * 0.5f;
    const float top = std::max(0.0f, (h - column_h * scale) * 0.5f);
    l.goal_panel = Hanging({centre, top}, design::kPanel, scale);
    const float slot = top + design::kPanel.y * scale;
    // The banner and the help keep the canvas's scale (their clips scale them), centred in their place.
    l.banner = Hanging({centre, slot + (design::kBanner.y * scale - design::kBanner.y * fit) * 0.5f},
                       design::kBanner, fit);
    l.booster_help =
        Hanging({centre, slot + (design::kBanner.y * scale - design::kHelp.y * fit) * 0.5f}, design::kHelp, fit);
    l.notice =
        Hanging({centre, slot + (design::kBanner.y * scale - design::kNotice.y * fit) * 0.5f}, design::kNotice, fit);
    l.booster_bar = Hanging({centre, slot + design::kBanner.y * scale}, design::kBar, scale);
    const float left = 2.0f * space + column;
    l.board = CentredBoard({left, room, board_w, h - 2.0f * room}, shape, l.cell);
    l.pause_button = PauseIn(l.goal_panel, scale);
    const float beside = std::max(l.goal_panel.x + l.goal_panel.w, l.booster_bar.x + l.booster_bar.w) + margin;
    l.dialogue = {beside, 0.0f, w - beside, h};
    return l;
}

} // namespace

LevelLayout LayOutLevel(ScreenSize window, const BoardShape& shape, bool notice_shown) {
    const float w = static_cast<float>(window.width);
    const float h = static_cast<float>(window.height);
    if (w <= 0.0f || h <= 0.0f || shape.UsedColumns() <= 0 || shape.UsedRows() <= 0) {
        return {};
    }
    const float fit = std::min(w / kCanvasWidth, h / kCanvasHeight);
    const float margin = design::kMargin * std::min(w, h) / kCanvasWidth;
    const LevelLayout portrait = Portrait(w, h, shape, fit, margin, notice_shown);
    const LevelLayout side = SideColumn(w, h, shape, fit, margin);
    return side.cell > portrait.cell ? side : portrait;
}

} // namespace teatime
