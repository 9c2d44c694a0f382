#include "platform/backend/sdl/svg_raster.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/files/atomic_file.h"

namespace teatime::sdl {
namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba PixelAt(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::unique_ptr<SvgDocument> LoadFixture() {
    auto bytes = files::ReadAll(TEATIME_TEST_DATA_DIR "/gradient.svg");
    EXPECT_TRUE(bytes.has_value());
    std::string error;
    auto doc = SvgDocument::Parse(*bytes, &error);
    EXPECT_NE(doc, nullptr) << error;
    return doc;
}

TEST(SvgDocument, DrawsGradientsAndKeepsStraightAlpha) {
    auto doc = LoadFixture();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(doc->intrinsic_width(), 200.0);
    EXPECT_DOUBLE_EQ(doc->intrinsic_height(), 100.0);

    const RgbaImage image = doc->Rasterise(400, 200);
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 200);
    // The radial gradient is drawn as a gradient: near white in the middle, blue at the rim.
    const Rgba centre = PixelAt(image, 100, 100);
    const Rgba rim = PixelAt(image, 100, 2);
    EXPECT_GT(centre.r, 230);
    EXPECT_GT(centre.b, 230);
    EXPECT_LT(rim.r, 40);
    EXPECT_GT(rim.b, 200);
    // A half-transparent red stays pure red with half alpha, not a darkened premultiplied red.
    const Rgba red = PixelAt(image, 300, 100);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_NEAR(red.a, 128, 1);
}

TEST(SvgDocument, FitsTheDocumentIntoAnotherAspect) {
    auto doc = LoadFixture();
    ASSERT_NE(doc, nullptr);
    // A square target: the 2:1 picture is centred with empty bands above and below.
    const RgbaImage image = doc->Rasterise(100, 100);
    ASSERT_EQ(image.width, 100);
    EXPECT_EQ(PixelAt(image, 50, 5).a, 0);
    EXPECT_GT(PixelAt(image, 25, 50).a, 200);
}

TEST(SvgDocument, RefusesBrokenInputAndSizes) {
    std::string error;
    constexpr std::string_view garbage = "<svg this is not";
    EXPECT_EQ(SvgDocument::Parse(std::as_bytes(std::span(garbage.data(), garbage.size())), &error), nullptr);
    EXPECT_FALSE(error.empty());

    auto doc = LoadFixture();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->Rasterise(0, 10).pixels.empty());
    EXPECT_TRUE(doc->Rasterise(10, -1).pixels.empty());
    EXPECT_TRUE(doc->Rasterise(100000, 10).pixels.empty());
}

} // namespace
} // namespace teatime::sdl
