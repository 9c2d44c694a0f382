// The backgrounds that are drawn side by side or end to end meet without a seam: rendered as the window
// renders them, the picture's edge and the edge of the one laid against it match pixel for pixel, give
// or take the rasteriser's rounding. A change of tone, or a tree or a bush cut off by a picture's edge,
// shows as a run of rows that differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/sdl/svg_raster.h"
#include "platform/files/atomic_file.h"

namespace teatime::sdl {
namespace {

RgbaImage Render(const std::string& sprite, int width, int height) {
    const auto bytes = files::ReadAll(std::string(TEATIME_ASSETS_DIR) + "/sprites/" + sprite + ".svg");
    EXPECT_TRUE(bytes.has_value()) << sprite;
    if (!bytes) {
        return {};
    }
    std::string error;
    const auto doc = SvgDocument::Parse(*bytes, &error);
    EXPECT_NE(doc, nullptr) << sprite << ": " << error;
    return doc ? doc->Rasterise(width, height) : RgbaImage{};
}

int Channel(const RgbaImage& image, int x, int y, int c) {
    return image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4 +
                        static_cast<std::size_t>(c)];
}

// How many pixels of two runs, `count` long, from (ax, ay) and (bx, by) stepping by (dx, dy) in both
// pictures, differ in a colour by more than `tolerance` levels.
int Differing(const RgbaImage& a, int ax, int ay, const RgbaImage& b, int bx, int by, int dx, int dy, int count,
              int tolerance) {
    int differing = 0;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(Channel(a, ax + i * dx, ay + i * dy, c) - Channel(b, bx + i * dx, by + i * dy, c)) >
                tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// The map's tile (the path) has a lawn tile on each side: the left one as drawn, the right one mirrored,
// so each meets the path with its own right edge. Rendered at a wide window's size (a tile of 405 x 1440
// pixels in a 1280 x 720 window shows a quarter of its height).
TEST(ArtSeams, TheMapsSideLawnsMeetThePathColumnWithoutASeam) {
    constexpr int kWidth = 405;
    constexpr int kHeight = 1440;
    const RgbaImage map = Render("backgrounds/map", kWidth, kHeight);
    const RgbaImage side = Render("backgrounds/map_side", kWidth, kHeight);
    ASSERT_EQ(map.width, kWidth);
    ASSERT_EQ(side.width, kWidth);
    // The rasteriser's rounding at the edges leaves a few levels; a tone change of the lawn is ~18 levels
    // of red, a cut bush or tree far more.
    constexpr int kRounding = 6;
    EXPECT_EQ(Differing(map, 0, 0, side, kWidth - 1, 0, 0, 1, kHeight, kRounding), 0)
        << "the left lawn's edge against the path's left edge";
    EXPECT_EQ(Differing(map, kWidth - 1, 0, side, kWidth - 1, 0, 0, 1, kHeight, kRounding), 0)
        << "the mirrored right lawn's edge against the path's right edge";
}

// The loading screen's picture with the wall above it, the tablecloth below it and the side pictures beside
// it (mirrored on the right and again beyond). Each of them goes on 10 units under the picture (or the next
// copy), so the run compared is the one hidden under the picture's edge: what shows on either side of the
// meeting line is the same picture, in step. Rendered at half the reference size.
TEST(ArtSeams, TheLobbysWallClothAndSidesGoOnFromItsPictureInStep) {
    const RgbaImage picture = Render("backgrounds/lobby", 540, 960);
    const RgbaImage wall = Render("backgrounds/lobby_wall", 540, 405);
    const RgbaImage cloth = Render("backgrounds/lobby_cloth", 540, 405);
    const RgbaImage side = Render("backgrounds/lobby_side", 550, 970);
    ASSERT_EQ(picture.height, 960);
    ASSERT_EQ(wall.height, 405);
    ASSERT_EQ(cloth.height, 405);
    ASSERT_EQ(side.width, 550);
    ASSERT_EQ(side.height, 970);
    // The rasteriser's rounding; and a line crossing the meeting (the cloth's edge) may differ in the few
    // rows where it is drawn. A tone step or a pattern out of step differs along the whole run.
    constexpr int kRounding = 6;
    constexpr int kEdgeRows = 4;
    // The wall's rows 800..810 lie under the picture's rows 0..10.
    EXPECT_EQ(Differing(wall, 0, 400, picture, 0, 0, 1, 0, 540, kRounding), 0) << "wall";
    // The cloth's rows 0..10 lie under the picture's rows 1910..1920.
    EXPECT_EQ(Differing(cloth, 0, 2, picture, 0, 957, 1, 0, 540, kRounding), 0) << "cloth";
    // The side picture (x from -10 to 1090, y from -10 to 1930) at the picture's left: its x 1080..1090 under the picture's 0..10;
    // mirrored at the right, the same columns under the picture's 1070..1080, read right to left.
    EXPECT_LE(Differing(side, 545, 5, picture, 0, 0, 0, 1, 960, kRounding), kEdgeRows) << "left side";
    EXPECT_LE(Differing(side, 545, 5, picture, 539, 0, 0, 1, 960, kRounding), kEdgeRows) << "right side";
    // Mirrored against its outer edge, the next copy goes on in step: the columns either side of x 0 match.
    EXPECT_LE(Differing(side, 4, 5, side, 5, 5, 0, 1, 960, kRounding), kEdgeRows) << "beyond the sides";
}

} // namespace
} // namespace teatime::sdl
