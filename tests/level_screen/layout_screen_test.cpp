// The level screen laid out in windows of every shape: the drawn scene's own rectangles (the cells
// through the camera, the interface through its layout rectangles) never overlap, the board lies in
// the window, a resize lays everything out again at once, and the dimmers cover the whole window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/level_file.h"
#include "level_screen/level_screen_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/rect_transform.h"

namespace teatime::testing {
namespace {

struct BoardCase {
    int32_t columns;
    int32_t rows;
    // Holes in the top row and the left column.
    bool holes;
};

LevelSave BoardOf(const BoardCase& b) {
    LevelSave level = OpenLevel(b.columns, b.rows);
    level.goal_score = 1000;
    if (b.holes) {
        for (int32_t x = 0; x < b.columns; ++x) {
            level.field.at(x, b.rows - 1) = CellType::hole;
        }
        for (int32_t y = 0; y < b.rows; ++y) {
            level.field.at(0, y) = CellType::hole;
        }
    }
    return level;
}

std::string Show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}

class LevelScreenLayout : public LevelScreenTest {
  protected:
    // The window rectangle of an interface part, as drawn (its scale and its parents' included).
    Rect Ui(const std::string& path) const { return OnScreen(At(path)); }

    // The window rectangles of the cells that are not holes.
    std::vector<Rect> Cells() const {
        std::vector<Rect> cells;
        const Camera* camera = world.engine.MainCamera();
        const ScreenSize screen = world.engine.GetScreenSize();
        const float size = Board().CellSize() * camera->PixelsPerUnit(screen);
        const LevelSave& level = Gui().PlayedLevel();
        for (int32_t x = 0; x < level.field.width; ++x) {
            for (int32_t y = 0; y < level.field.height; ++y) {
                if (level.field.at(x, y) == CellType::hole) {
                    continue;
                }
                const Vec2 c = camera->WorldToScreen(Board().CellPosition(x, y), screen);
                cells.push_back({c.x - size * 0.5f, c.y - size * 0.5f, size, size});
            }
        }
        return cells;
    }

    void ExpectNothingCoversACell(const std::string& what) const {
        const ScreenSize screen = world.engine.GetScreenSize();
        const Rect window{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        const std::vector<std::string> parts = {"game/top/steps", "game/top/goals", "game/top/score",
                                                "game/top/pause_button", "game/down"};
        std::vector<Rect> ui;
        for (const std::string& part : parts) {
            ui.push_back(Ui(part));
            const Rect& r = ui.back();
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= window.w + 0.5f && r.y + r.h <= window.h + 0.5f)
                << what << ": " << part << " " << Show(r) << " leaves the window";
        }
        const std::vector<Rect> cells = Cells();
        ASSERT_FALSE(cells.empty()) << what;
        for (const Rect& cell : cells) {
            EXPECT_TRUE(cell.x >= 0.0f && cell.y >= 0.0f && cell.x + cell.w <= window.w &&
                        cell.y + cell.h <= window.h)
                << what << ": cell " << Show(cell) << " leaves the window";
            for (size_t i = 0; i < ui.size(); ++i) {
                EXPECT_FALSE(Overlap(cell, ui[i])) << what << ": " << parts[i] << " " << Show(ui[i])
                                                   << " covers the cell " << Show(cell);
            }
        }
    }
};

std::string Name(ScreenSize s, const BoardCase& b) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + ", board " + std::to_string(b.columns) +
           "x" + std::to_string(b.rows) + (b.holes ? " with holes" : "");
}

TEST_F(LevelScreenLayout, NoPartOfTheInterfaceCoversACellInAnyWindow) {
    const ScreenSize windows[] = {{540, 960}, {432, 960}, {360, 900}, {1280, 720}, {1080, 1920}};
    // Small boards and boards with holes.
    const BoardCase boards[] = {{5, 5, false}, {9, 9, true}, {6, 8, true}};
    // And one level of each board size of the shipped collection (from 5 x 9 to 12 x 12), holes and all.
    std::vector<LevelSave> levels;
    const auto shipped = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    ASSERT_TRUE(static_cast<bool>(shipped));
    for (const LevelSave& level : shipped->levels) {
        const auto same_size = [&](const LevelSave& l) {
            return l.field.width == level.field.width && l.field.height == level.field.height;
        };
        if (std::none_of(levels.begin(), levels.end(), same_size)) {
            levels.push_back(level);
        }
    }
    for (const ScreenSize window : windows) {
        for (const BoardCase& board : boards) {
            world.backend.SetScreenSize(window);
            StartLevel(BoardOf(board));
            ExpectNothingCoversACell(Name(window, board));
        }
        for (const LevelSave& level : levels) {
            world.backend.SetScreenSize(window);
            StartLevel(level);
            ExpectNothingCoversACell(Name(window, {level.field.width, level.field.height, false}) + " (level " +
                                     std::to_string(level.level_name) + ")");
        }
    }
}

TEST_F(LevelScreenLayout, AResizeDuringALevelLaysTheBoardAndTheInterfaceOutAgain) {
    const BoardCase board{7, 8, false};
    world.backend.SetScreenSize({540, 960});
    StartLevel(BoardOf(board));
    const float wide_cell = Cells().front().w;
    // Narrower, then landscape, then back: each frame after a change shows the new layout.
    for (const ScreenSize window : {ScreenSize{360, 900}, ScreenSize{1280, 720}, ScreenSize{540, 960}}) {
        world.backend.SetScreenSize(window);
        world.RunFrames(1);
        EXPECT_EQ(Gui().Layout().side_column, window.width > window.height);
        ExpectNothingCoversACell("after a resize to " + Name(window, board));
        // The cells follow the window: smaller in the narrow window, larger beside the column.
        const float cell = Cells().front().w;
        EXPECT_NEAR(cell, Gui().Layout().cell, 0.01f);
        if (window.width == 360) {
            EXPECT_LT(cell, wide_cell);
        }
    }
    EXPECT_NEAR(Cells().front().w, wide_cell, 0.01f);
}

TEST_F(LevelScreenLayout, TheDimmersCoverTheWholeWindow) {
    for (const ScreenSize window : {ScreenSize{432, 960}, ScreenSize{1280, 720}, ScreenSize{540, 960}}) {
        world.backend.SetScreenSize(window);
        StartLevel(BoardOf({8, 8, false}));
        Gui().Pause(true);
        world.RunFrames(2);
        for (const char* shade : {"game/pause/shade", "game/win/shade", "game/lose/shade", "game/lose_life/shade"}) {
            const Rect r = Ui(shade);
            EXPECT_NEAR(r.x, 0.0f, 0.5f) << shade << " " << window.width << "x" << window.height;
            EXPECT_NEAR(r.y, 0.0f, 0.5f) << shade << " " << window.width << "x" << window.height;
            EXPECT_NEAR(r.w, static_cast<float>(window.width), 0.5f) << shade;
            EXPECT_NEAR(r.h, static_cast<float>(window.height), 0.5f) << shade;
        }
    }
}

// The board's pieces (sweets falling in from above, beams, bursts) are drawn only inside the board:
// the camera's mask is the used cells' box.
TEST_F(LevelScreenLayout, TheBoardsPiecesAreMaskedToTheCellsItUses) {
    world.backend.SetScreenSize({540, 960});
    StartLevel(BoardOf({9, 9, true}));
    const std::vector<Rect> cells = Cells();
    Rect box = cells.front();
    for (const Rect& c : cells) {
        box = box.Including(c);
    }
    const Rect mask = world.engine.MainCamera()->MaskOnScreen({540, 960});
    EXPECT_NEAR(mask.x, box.x, 0.01f);
    EXPECT_NEAR(mask.y, box.y, 0.01f);
    EXPECT_NEAR(mask.w, box.w, 0.01f);
    EXPECT_NEAR(mask.h, box.h, 0.01f);
    EXPECT_NEAR(Gui().Layout().board.x, box.x, 0.01f);
    EXPECT_NEAR(Gui().Layout().board.y, box.y, 0.01f);
}

} // namespace
} // namespace teatime::testing
