// The backgrounds that are drawn side by side or end to end meet without a seam: rendered as the window
// renders them, the picture's edge and the edge of the one laid against it match pixel for pixel, give
// or take the rasteriser's rounding. A change of tone, or a tree or a bush cut off by a picture's edge,
// shows as a run of rows that differ.

#include <gtest/gtest.h>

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

// The largest colour difference between two runs of pixels, `count` long, from (ax, ay) and (bx, by)
// stepping by (dx, dy) in both pictures.
int LargestDifference(const RgbaImage& a, int ax, int ay, const RgbaImage& b, int bx, int by, int dx, int dy,
                      int count) {
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(Channel(a, ax + i * dx, ay + i * dy, c) -
                                                 Channel(b, bx + i * dx, by + i * dy, c)));
        }
    }
    return largest;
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
    EXPECT_LE(LargestDifference(map, 0, 0, side, kWidth - 1, 0, 0, 1, kHeight), kRounding)
        << "the left lawn's edge against the path's left edge";
    EXPECT_LE(LargestDifference(map, kWidth - 1, 0, side, kWidth - 1, 0, 0, 1, kHeight), kRounding)
        << "the mirrored right lawn's edge against the path's right edge";
}

} // namespace
} // namespace teatime::sdl
