// Camera, canvas and layout conversions, and the draw list the backend receives.

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/line_renderer.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

void ExpectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(CanvasFit, LetterboxesTheReferenceCanvasOntoAnyScreen) {
    struct Case {
        ScreenSize screen;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {{1080, 1920}, 1.0f, {0.0f, 0.0f}},
        {{540, 960}, 0.5f, {0.0f, 0.0f}},
        {{1920, 1080}, 0.5625f, {(1920.0f - 607.5f) / 2.0f, 0.0f}}, // bars left and right
        {{1000, 2400}, 1000.0f / 1080.0f, {0.0f, (2400.0f - 1920.0f * 1000.0f / 1080.0f) / 2.0f}},
    };
    for (const Case& c : cases) {
        const CanvasFit fit = CanvasFit::For(c.screen);
        EXPECT_NEAR(fit.scale, c.scale, 1e-5f);
        ExpectNear(fit.offset, c.offset);
        // The canvas centre is the screen centre; its upper-left corner is the offset.
        ExpectNear(fit.CanvasToScreen({0.0f, 0.0f}),
                   {static_cast<float>(c.screen.width) / 2, static_cast<float>(c.screen.height) / 2});
        ExpectNear(fit.CanvasToScreen({-540.0f, 960.0f}), c.offset);
        ExpectNear(fit.ScreenToCanvas(fit.CanvasToScreen({123.0f, -456.0f})), {123.0f, -456.0f});
    }
    EXPECT_EQ(CanvasFit::For({0, 0}).scale, 0.0f);
}

TEST(Camera, ConvertsBetweenScreenAndWorld) {
    HeadlessWorld w({1080, 1920});
    w.LoadSceneText("game", R"({"objects": [
      {"name": "camera", "position": [2, 1], "components": [{"type": "camera", "orthographic_size": 5}]}]})");
    const Camera* cam = w.engine.MainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit({1080, 1920}), 192.0f);
    ExpectNear(cam->WorldToScreen({2.0f, 1.0f}), {540.0f, 960.0f});
    ExpectNear(cam->WorldToScreen({3.0f, 2.0f}), {732.0f, 768.0f}); // y grows up in the world, down on screen
    ExpectNear(cam->ScreenToWorld({0.0f, 0.0f}), {2.0f - 540.0f / 192.0f, 6.0f});
    ExpectNear(cam->ScreenToWorld(cam->WorldToScreen({-1.25f, 7.5f})), {-1.25f, 7.5f});
    const Rect seen = cam->VisibleWorld({1080, 1920});
    EXPECT_FLOAT_EQ(seen.h, 10.0f);
    EXPECT_FLOAT_EQ(seen.w, 10.0f * 1080.0f / 1920.0f);
    // A wider window shows more of the world across, the same height.
    w.backend.SetScreenSize({1920, 1080});
    ExpectNear(cam->ScreenToWorld({960.0f, 0.0f}), {2.0f, 6.0f});
}

constexpr const char* kLayout = R"({"objects": [
  {"name": "canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "panel", "position": [0, 400], "components": [{"type": "rect_transform", "size": [600, 200]}],
     "children": [
       {"name": "fill", "components": [{"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1],
                                        "size_delta": [-40, -40]}]},
       {"name": "corner", "position": [-10, -10], "components": [
          {"type": "rect_transform", "anchor": [1, 1], "pivot": [1, 1], "size": [50, 50]}]},
       {"name": "bar", "components": [{"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 0],
                                       "pivot": [0.5, 0], "size_delta": [0, 30]}]}
     ]}
  ]}
]})";

TEST(RectTransform, LaysOutByAnchorsPivotAndSize) {
    HeadlessWorld w({540, 960});
    w.LoadSceneText("game", kLayout);
    auto rect = [&](const char* path) { return w.engine.Find(path)->GetRectTransform(); };
    const RectTransform* fill = rect("canvas/panel/fill");
    EXPECT_EQ(fill->Size(), (Vec2{560.0f, 160.0f}));
    ExpectNear(fill->LocalToCanvas({0.0f, 0.0f}), {0.0f, 400.0f});

    const RectTransform* corner = rect("canvas/panel/corner");
    // Its upper-right corner sits 10 canvas pixels in from the panel's upper-right corner.
    ExpectNear(corner->LocalToCanvas({0.0f, 0.0f}), {300.0f - 10.0f, 500.0f - 10.0f});
    ExpectNear(corner->LocalToCanvas({-50.0f, -50.0f}), {240.0f, 440.0f});

    const RectTransform* bar = rect("canvas/panel/bar");
    EXPECT_EQ(bar->Size(), (Vec2{600.0f, 30.0f}));
    ExpectNear(bar->LocalToCanvas({0.0f, 0.0f}), {0.0f, 300.0f});

    // A world point seen through the camera lands on the canvas where its screen point is.
    w.engine.CreateObject("camera").AddComponent<Camera>().orthographic_size = 5.0f;
    const Canvas* canvas = w.engine.Find("canvas")->GetComponent<Canvas>();
    ExpectNear(canvas->WorldToCanvas({1.0f, 2.0f}), {192.0f, 384.0f});
    ExpectNear(canvas->CanvasToWorld({192.0f, 384.0f}), {1.0f, 2.0f});

    // On a 540 x 960 screen the canvas is drawn at half size.
    ExpectNear(corner->LocalToScreen({0.0f, 0.0f}), {270.0f + 145.0f, 480.0f - 245.0f});
    EXPECT_TRUE(corner->ContainsScreenPoint({270.0f + 140.0f, 480.0f - 240.0f}));
    EXPECT_FALSE(corner->ContainsScreenPoint({270.0f + 150.0f, 480.0f - 240.0f}));

    // Scaling the panel scales its children about the panel's pivot.
    w.engine.Find("canvas/panel")->GetTransform().local_scale = {2.0f, 2.0f};
    ExpectNear(corner->LocalToCanvas({0.0f, 0.0f}), {580.0f, 580.0f});
}

constexpr const char* kDrawScene = R"({"objects": [
  {"name": "camera", "components": [{"type": "camera", "orthographic_size": 5, "background": [0.1, 0.2, 0.3]}]},
  {"name": "front", "position": [1, 0], "components": [
     {"type": "sprite_renderer", "sprite": "front", "sorting_order": 10, "color": [1, 0, 0, 0.5]}]},
  {"name": "back_a", "components": [{"type": "sprite_renderer", "sprite": "back_a", "size": [2, 1]}]},
  {"name": "hidden", "active": false, "components": [{"type": "sprite_renderer", "sprite": "hidden"}]},
  {"name": "back_b", "rotation": 30, "scale": [-1, 1], "components": [{"type": "sprite_renderer", "sprite": "back_b"}]},
  {"name": "line", "components": [{"type": "line_renderer", "points": [[0, 0], [1, 1]], "width": 0.5,
                                    "sorting_order": 10}]},
  {"name": "top_canvas", "components": [{"type": "canvas", "sorting_order": 5}], "children": [
     {"name": "popup", "components": [{"type": "rect_transform", "size": [200, 100]}, {"type": "ui_image", "sprite": "popup"}]}]},
  {"name": "canvas", "components": [{"type": "canvas"}], "children": [
     {"name": "panel", "components": [{"type": "rect_transform", "size": [400, 200]}, {"type": "ui_image", "sprite": "panel"}],
      "children": [{"name": "label", "components": [
         {"type": "rect_transform", "size": [300, 80]},
         {"type": "ui_text", "text": "Level 1", "font_size": 60, "align": "upper_left", "style": "bold"}]}]}
  ]}
]})";

TEST(DrawList, WorldBySortingOrderThenSceneOrderThenCanvasesInHierarchyOrder) {
    HeadlessWorld w({540, 960});
    w.LoadSceneText("game", kDrawScene);
    w.RunFrames(1);
    const DrawList& list = w.backend.LastDrawList();
    EXPECT_EQ(list.screen, (ScreenSize{540, 960}));
    EXPECT_EQ(list.clear_color, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    std::vector<std::string> order;
    for (const DrawItem& item : list.items) {
        order.push_back(item.kind == DrawKind::text   ? item.text
                        : item.kind == DrawKind::line ? "line"
                                                      : item.sprite);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"back_a", "back_b", "front", "line", "panel", "Level 1", "popup"}));

    const float ppu = 96.0f; // 960 pixels for 10 units
    const DrawItem& back_a = list.items[0];
    EXPECT_FLOAT_EQ(back_a.dest.w, 2.0f * ppu);
    EXPECT_FLOAT_EQ(back_a.dest.h, ppu);
    EXPECT_FLOAT_EQ(back_a.dest.x, 270.0f - ppu);
    EXPECT_FLOAT_EQ(back_a.dest.y, 480.0f - ppu / 2);
    const DrawItem& back_b = list.items[1];
    EXPECT_NEAR(back_b.rotation, -30.0f,
                1e-3f); // counter-clockwise in the world is clockwise-negative on screen
    EXPECT_TRUE(back_b.flip_x);
    const DrawItem& front = list.items[2];
    EXPECT_EQ(front.tint, (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(front.dest.x, 270.0f + ppu - ppu / 2);
    const DrawItem& line = list.items[3];
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1], (Vec2{270.0f + ppu, 480.0f - ppu}));
    EXPECT_FLOAT_EQ(line.line_width, 0.5f * ppu);

    const DrawItem& panel = list.items[4];
    EXPECT_EQ(panel.dest, (Rect{270.0f - 100.0f, 480.0f - 50.0f, 200.0f, 100.0f}));
    const DrawItem& label = list.items[5];
    EXPECT_FLOAT_EQ(label.font_px, 30.0f);
    EXPECT_EQ(label.align, TextAlign::upper_left);
    EXPECT_EQ(label.style, FontStyle::bold);
    EXPECT_EQ(label.dest, (Rect{270.0f - 75.0f, 480.0f - 20.0f, 150.0f, 40.0f}));
}

TEST(DrawList, UiMadeInCodeDrawsLikeUiFromSceneData) {
    HeadlessWorld w({1080, 1920});
    SceneObject& canvas = w.engine.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& badge = w.engine.CreateObject("badge", &canvas);
    RectTransform& rect = badge.AddComponent<RectTransform>();
    rect.size_delta = {120.0f, 60.0f};
    rect.SetAnchoredPosition({100.0f, 0.0f});
    badge.AddComponent<UiImage>().sprite = "badges/steps";
    w.RunFrames(1);
    ASSERT_EQ(w.backend.LastDrawList().items.size(), 1u);
    EXPECT_EQ(w.backend.LastDrawList().items[0].dest,
              (Rect{540.0f + 100.0f - 60.0f, 960.0f - 30.0f, 120.0f, 60.0f}));
}

TEST(DrawList, WithoutACameraOnlyTheCanvasesDraw) {
    HeadlessWorld w({540, 960});
    w.LoadSceneText("game", kDrawScene);
    w.engine.Find("camera")->SetActive(false);
    w.RunFrames(1);
    ASSERT_EQ(w.backend.LastDrawList().items.size(), 3u);
    EXPECT_EQ(w.backend.LastDrawList().items[0].sprite, "panel");
}

} // namespace
} // namespace teatime
