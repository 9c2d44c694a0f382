#include "platform/backend/sdl/sprite_cache.h"

#include <gtest/gtest.h>

#include "e2e/backend/sdl_fixture.h"
#include "platform/files/atomic_file.h"

namespace teatime::sdl {
namespace {

TEST(RasterSizeFor, RoundsUpToFewSharpSizesOfThePicturesShape) {
    struct Case {
        float w, h, aspect;
        PixelSize want;
    };
    const Case cases[] = {
        {10.0f, 6.0f, 10.0f / 6.0f, {10, 6}},    // tiny sizes are exact
        {10.2f, 16.0f, 10.2f / 16.0f, {11, 16}}, // and rounded up
        {100.0f, 100.0f, 1.0f, {108, 108}},      // 2^(27/4) = 107.6: the next step up
        {108.0f, 54.0f, 2.0f, {108, 54}},        // on a step: unchanged
        {100.0f, 25.0f, 2.0f, {108, 54}},  // squashed: the picture keeps its shape and covers the rectangle
        {50.0f, 100.0f, 2.0f, {216, 108}}, // stretched tall: covers the height
        {0.0f, 10.0f, 1.0f, {0, 0}},       // nothing to draw
        {-5.0f, 10.0f, 1.0f, {0, 0}},
        {10.0f, 10.0f, 0.0f, {0, 0}},
        {100000.0f, 10.0f, 10000.0f, {8192, 1}}, // clamped to what a texture can hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " aspect " << c.aspect);
        EXPECT_EQ(RasterSizeFor(c.w, c.h, c.aspect), c.want);
    }
    // A sprite that pulses by 10% is rasterised at no more than two sizes, and one squashed to
    // half its height and back at one.
    std::set<int> pulse;
    std::set<int> squash;
    for (float s = 1.0f; s <= 1.1f; s += 0.005f) {
        pulse.insert(RasterSizeFor(120.0f * s, 120.0f * s, 1.0f).width);
    }
    for (float s = 0.5f; s <= 1.0f; s += 0.01f) {
        const PixelSize size = RasterSizeFor(120.0f, 120.0f * s, 1.0f);
        squash.insert(size.width * 10000 + size.height);
    }
    EXPECT_LE(pulse.size(), 2u);
    EXPECT_EQ(squash.size(), 1u);
    // Never drawn from a smaller raster than the rectangle: that would blur.
    for (float v = 17.0f; v < 3000.0f; v *= 1.037f) {
        const PixelSize size = RasterSizeFor(v, v * 0.5f, 2.0f);
        EXPECT_GE(size.width, static_cast<int>(v));
        EXPECT_GE(size.height, static_cast<int>(v * 0.5f));
        EXPECT_LE(size.width, v * 1.2f + 1.0f);
    }
}

class SpriteCacheTest : public testing::SdlRendererTest {
  protected:
    SpriteCache MakeCache(int max_sizes = 4) {
        return SpriteCache(
            renderer_,
            [this](const std::string& name) -> std::optional<std::vector<std::byte>> {
                ++loads_;
                if (name != "fixture") {
                    return std::nullopt;
                }
                return files::ReadAll(TEATIME_TEST_DATA_DIR "/gradient.svg");
            },
            [this](const std::string& line) { log_.push_back(line); }, max_sizes);
    }
    int loads_ = 0;
    std::vector<std::string> log_;
};

TEST_F(SpriteCacheTest, CachesBySizeStepAndKeepsFewSizes) {
    SpriteCache cache = MakeCache(2);
    SDL_Texture* a = cache.Get("fixture", 100, 50);
    ASSERT_NE(a, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(a, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 108);
    EXPECT_EQ(h, 54);
    EXPECT_EQ(cache.Get("fixture", 104, 52), a); // same step: same texture
    EXPECT_EQ(loads_, 1);                        // the file is read and parsed once

    ASSERT_NE(cache.Get("fixture", 200, 100), nullptr);
    ASSERT_NE(cache.Get("fixture", 400, 200), nullptr);
    EXPECT_EQ(cache.texture_count(), 2u); // the least recently drawn size went
    EXPECT_EQ(cache.texture_bytes(), (216u * 108 + 431u * 216) * 4);
    EXPECT_FLOAT_EQ(cache.AspectOf("fixture"), 2.0f);

    cache.Clear();
    EXPECT_EQ(cache.texture_count(), 0u);
    EXPECT_EQ(cache.texture_bytes(), 0u);
    EXPECT_NE(cache.Get("fixture", 100, 50), nullptr); // loads again after a scene change
    EXPECT_EQ(loads_, 2);
}

TEST_F(SpriteCacheTest, WarmsAScenesPicturesTogether) {
    SpriteCache cache = MakeCache(4);
    cache.Warm({{"fixture", 100, 50},
                {"fixture", 104, 52}, // the same raster as the first
                {"fixture", 200, 100},
                {"fixture", 400, 200},
                {"elements/none", 50, 50},
                {"fixture", 0, 0}});
    EXPECT_EQ(cache.texture_count(), 3u);
    EXPECT_EQ(loads_, 2);
    // Drawing them afterwards finds them ready.
    for (float w : {100.0f, 200.0f, 400.0f}) {
        SDL_Texture* texture = cache.Get("fixture", w, w / 2);
        ASSERT_NE(texture, nullptr);
        int tw = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, nullptr);
        EXPECT_EQ(tw, RasterSizeFor(w, w / 2, 2.0f).width);
    }
    EXPECT_EQ(cache.texture_count(), 3u);
    EXPECT_EQ(cache.texture_bytes(), (108u * 54 + 216u * 108 + 431u * 216) * 4);
}

TEST_F(SpriteCacheTest, MissingSpriteIsLoggedOnceAndDrawsNothing) {
    SpriteCache cache = MakeCache();
    EXPECT_EQ(cache.Get("elements/none", 50, 50), nullptr);
    EXPECT_EQ(cache.Get("elements/none", 60, 60), nullptr);
    EXPECT_FLOAT_EQ(cache.AspectOf("elements/none"), 1.0f);
    EXPECT_EQ(loads_, 1);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("elements/none"), std::string::npos);
    EXPECT_EQ(cache.Get("fixture", 0, 50), nullptr); // a zero-sized sprite draws nothing
}

} // namespace
} // namespace teatime::sdl
