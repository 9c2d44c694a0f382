#include "platform/backend/sdl/still_layer.h"

#include <gtest/gtest.h>

namespace teatime::sdl {
namespace {

DrawItem Sprite(const char* name, float x) {
    DrawItem item;
    item.sprite = name;
    item.dest = {x, 0, 10, 10};
    return item;
}

TEST(StillLayer, ItemsAreTheSameOnlyWhenTheyDrawTheSamePixels) {
    const DrawItem base = Sprite("elements/pink", 5);
    std::vector<DrawItem> changed(9, base);
    changed[0].dest.y = 1;
    changed[1].rotation = 3;
    changed[2].tint.a = 0.5f;
    changed[3].sprite = "elements/blue";
    changed[4].flip_x = true;
    changed[5].text = "12";
    changed[6].kind = DrawKind::text;
    changed[7].points = {{0, 0}, {1, 1}};
    changed[8].style = FontStyle::bold;
    for (const DrawItem& c : changed) {
        EXPECT_FALSE(SameItem(base, c));
    }
    EXPECT_TRUE(SameItem(base, Sprite("elements/pink", 5)));

    const std::vector<DrawItem> a{base, base, Sprite("fx/line", 0), base};
    std::vector<DrawItem> b = a;
    EXPECT_EQ(CommonPrefix(a, b), 4u);
    b[2].dest.x = 2;
    EXPECT_EQ(CommonPrefix(a, b), 2u);
    b.resize(1);
    EXPECT_EQ(CommonPrefix(a, b), 1u);
    EXPECT_EQ(CommonPrefix({}, a), 0u);
}

TEST(StillLayer, PlanKeepsThePictureWhileTheStillPartHolds) {
    using Step = StillLayerPlan::Step;
    StillLayerPlan plan;
    auto expect = [&](std::size_t common, bool same, Step want) {
        SCOPED_TRACE(::testing::Message() << "common " << common << (same ? "" : " new setup"));
        const Step got = plan.Plan(common, same);
        EXPECT_EQ(got.from_picture, want.from_picture);
        EXPECT_EQ(got.redraw_picture, want.redraw_picture);
    };
    const std::size_t min = StillLayerPlan::kMinItems;
    expect(0, true, {0, false});       // the first frame: nothing in common yet
    expect(min - 1, true, {0, false}); // too little is still to be worth a picture
    expect(100, true, {100, true});    // a still board: drawn once into the picture
    expect(100, true, {100, false});   // and then taken from it
    expect(110, true, {100, false});   // a little more became still: not worth a redraw
    expect(100 + StillLayerPlan::kGrowBy, true, {116, true}); // much more: the picture takes it in
    expect(50, true, {50, true});                             // an element in the middle started moving
    expect(60, true, {50, false});  // it settled: the picture still covers the first 50
    expect(200, true, {200, true}); // the rest settled too: taken in
    expect(200, false, {0, false}); // the window changed size: everything is drawn
    expect(200, true, {200, true});
    expect(200, true, {200, false});
    plan.Invalidate(); // textures lost
    expect(200, true, {200, true});
    expect(min - 1, true, {0, false});
    EXPECT_EQ(plan.covered(), 0u);
}

} // namespace
} // namespace teatime::sdl
