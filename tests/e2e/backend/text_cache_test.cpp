#include "platform/backend/sdl/text_cache.h"

#include <gtest/gtest.h>

#include "e2e/backend/sdl_fixture.h"
#include "platform/backend/sdl/font_finder.h"

namespace teatime::sdl {
namespace {

TEST(FindFontFile, FindsTheGameFont) {
    const std::string file = FindFontFile("DejaVu Sans");
    EXPECT_NE(file.find("DejaVuSans"), std::string::npos) << file;
    EXPECT_NE(FindFontFile("DejaVu Sans:bold").find("Bold"), std::string::npos);
}

class TextCacheTest : public testing::SdlRendererTest {
  protected:
    void SetUp() override {
        SdlRendererTest::SetUp();
        font_ = FindFontFile("DejaVu Sans");
    }
    std::string font_;
    std::vector<std::string> log_;
};

TEST_F(TextCacheTest, RendersLatinAndCyrillicAndWraps) {
    TextCache cache(renderer_, font_, nullptr);
    const RenderedText* one_line = cache.Get("Уровень 12 — Level", 40, 0, LineAlign::center);
    ASSERT_NE(one_line, nullptr);
    ASSERT_NE(one_line->texture, nullptr);
    EXPECT_GT(one_line->width, 200);
    const int line = cache.LineHeight(40);
    EXPECT_GT(line, 40);
    EXPECT_LT(one_line->height, line * 3 / 2);

    // Wrapped inside a narrow rectangle it becomes several lines, none wider than the rectangle.
    const RenderedText* wrapped = cache.Get("Уровень 12 — Level", 40, 180, LineAlign::center);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->width, 180);
    EXPECT_GE(wrapped->height, line * 2);

    EXPECT_EQ(cache.Get("", 40, 0, LineAlign::left), nullptr);
}

TEST_F(TextCacheTest, KeepsTextUntilItStopsBeingDrawn) {
    TextCache cache(renderer_, font_, nullptr);
    const RenderedText* score = cache.Get("Score 100", 30, 0, LineAlign::left);
    ASSERT_NE(score, nullptr);
    SDL_Texture* texture = score->texture;
    cache.EndFrame();
    EXPECT_EQ(cache.Get("Score 100", 30, 0, LineAlign::left)->texture, texture);
    EXPECT_EQ(cache.texture_count(), 1u);
    EXPECT_EQ(cache.font_count(), 1u);

    // The score changes: the old text is no longer drawn and is freed after a while, with its
    // font once no text of that size is left.
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_NE(cache.Get("Score 160", 30, 0, LineAlign::left), nullptr);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.texture_count(), 1u);
    for (int frame = 0; frame < 100; ++frame) {
        cache.EndFrame();
    }
    EXPECT_EQ(cache.texture_count(), 0u);
    EXPECT_EQ(cache.font_count(), 0u);
}

TEST_F(TextCacheTest, MissingFontIsLoggedOnce) {
    TextCache cache(renderer_, "/nonexistent/font.ttf",
                    [this](const std::string& line) { log_.push_back(line); });
    EXPECT_EQ(cache.Get("Play", 40, 0, LineAlign::center), nullptr);
    EXPECT_EQ(cache.Get("Play", 50, 0, LineAlign::center), nullptr);
    EXPECT_EQ(cache.LineHeight(40), 0);
    EXPECT_EQ(log_.size(), 1u);
}

} // namespace
} // namespace teatime::sdl
