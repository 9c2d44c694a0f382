#include "platform/backend/sdl/still_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

}

TEST(StillLayer, RectanglesOverlapWhenTheyShareAPixel) {
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(Overlap(a, {9, 9, 5, 5}));
    EXPECT_FALSE(Overlap(a, {10, 0, 5, 5})) << "edge to edge";
    EXPECT_FALSE(Overlap(a, {0, 10, 5, 5}));
    EXPECT_FALSE(Overlap(a, {2, 2, 0, 5})) << "an empty rectangle";
    EXPECT_TRUE(Overlap(a, {-5, -5, 30, 30})) << "around it";
}

// One frame for the plan: each item's rectangle, and whether it is as it was last frame.
struct Frame {
    std::vector<char> still;
    std::vector<Rect> bounds;
    void Add(Rect r, bool same) {
        bounds.push_back(r);
        still.push_back(same ? 1 : 0);
    }
};
constexpr float kScreen = 1000.0f * 1000.0f;

// A board of `n` cells in a row, each with its element over it; `moving` elements are not still.
Frame Board(std::size_t n, std::vector<std::size_t> moving = {}) {
    Frame f;
    f.Add({0, 0, 1000, 1000}, true);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 20) * 50.0f;
        const float y = static_cast<float>(i / 20) * 50.0f;
        f.Add({x, y, 50, 50}, true);
        const bool moves = std::find(moving.begin(), moving.end(), i) != moving.end();
        f.Add({x + 5, y + 5, 40, 40}, !moves);
    }
    return f;
}

TEST(StillLayer, PlanKeepsThePictureWhileItsItemsStayStill) {
    using Step = StillLayerPlan::Step;
    StillLayerPlan plan;
    auto expect = [&](const char* what, const Frame& f, bool same_setup, Step want, std::size_t covered) {
        SCOPED_TRACE(what);
        const Step got = plan.Plan(f.still, f.bounds, kScreen, same_setup);
        EXPECT_EQ(got.use_picture, want.use_picture);
        EXPECT_EQ(got.redraw_picture, want.redraw_picture);
        EXPECT_EQ(plan.covered(), covered);
    };
    Frame first;
    for (int i = 0; i < 30; ++i) {
        first.Add({static_cast<float>(i) * 10, 0, 10, 10}, false);
    }
    expect("the first frame: nothing is known to be still", first, true, {false, false}, 0);
    Frame few;
    for (int i = 0; i < 11; ++i) {
        few.Add({static_cast<float>(i) * 10, 0, 10, 10}, true);
    }
    expect("too little is still to be worth a picture", few, true, {false, false}, 0);
    expect("a still board: drawn once into the picture", Board(50), true, {true, true}, 101);
    expect("and then taken from it", Board(50), true, {true, false}, 101);
    expect("a sweet falls: its cell stays, the sweet goes out", Board(50, {7}), true, {true, true}, 100);
    expect("it lands: not worth a redraw for one item", Board(50), true, {true, false}, 100);
    expect("the board grows by 16 items: taken in", Board(58), true, {true, true}, 117);
    expect("the window changed size: everything is drawn", Board(58), false, {false, false}, 0);
    expect("then a new picture", Board(58), true, {true, true}, 117);
    plan.Invalidate(); // textures lost
    EXPECT_EQ(plan.covered(), 0u);
    expect("after the textures were lost", Board(58), true, {true, true}, 117);
}

TEST(StillLayer, StillItemsLyingApartFromTheMovingOnesStayInThePicture) {
    StillLayerPlan plan;
    // The lobby: a background over the whole screen, sweets bobbing in a row across the middle, then a
    // title above them, buttons below, and a label on a button; an item over a sweet, and one over that.
    Frame lobby;
    lobby.Add({0, 0, 1000, 1000}, true);
    for (int i = 0; i < 6; ++i) {
        lobby.Add({static_cast<float>(i) * 150 + 20, 400, 120, 120}, false);
    }
    lobby.Add({100, 50, 800, 250}, true);   // 7: the title
    lobby.Add({300, 800, 400, 150}, true);  // 8: a button
    lobby.Add({320, 820, 360, 110}, true);  // 9: its label
    lobby.Add({30, 450, 60, 60}, true);     // 10: a sparkle on the first sweet
    lobby.Add({80, 480, 100, 30}, true);    // 11: over the sparkle only
    lobby.Add({0, 0, 0, 0}, true);          // 12: draws nothing
    const auto step = plan.Plan(lobby.still, lobby.bounds, kScreen, true);
    EXPECT_TRUE(step.use_picture) << "the background covers the screen: worth a picture alone";
    EXPECT_TRUE(step.redraw_picture);
    std::string in;
    for (std::size_t i = 0; i < lobby.bounds.size(); ++i) {
        in += plan.InPicture(i) ? 'P' : '-';
    }
    EXPECT_EQ(in, "P------PPP--P");

    // A sweet reaches the title: the title must be drawn over it, so the picture no longer holds.
    lobby.bounds[1] = {120, 250, 120, 120};
    EXPECT_TRUE(plan.Plan(lobby.still, lobby.bounds, kScreen, true).redraw_picture);
    EXPECT_FALSE(plan.InPicture(7));
    EXPECT_TRUE(plan.InPicture(8));
}

} // namespace
} // namespace teatime::sdl
