// Camera, canvas and layout conversions, and the draw list the backend receives.

#include <gtest/gtest.h>

#include <string>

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

// A dimmer stretched over its canvas and a bar anchored to the canvas's top edge, on a window of the
// reference shape, a taller one and a wider one: a letterboxed canvas keeps both in the 9:16 column, a
// canvas that fills the window takes them to its edges, at the same scale and centre.
TEST(DrawList, ACanvasThatFillsTheWindowStretchesToItsEdges) {
    struct Case {
        ScreenSize screen;
        bool fill;
        Rect shade;
        Rect bar;
    };
    const Case cases[] = {
        {{540, 960}, false, {0, 0, 540, 960}, {220, 0, 100, 50}},
        {{540, 960}, true, {0, 0, 540, 960}, {220, 0, 100, 50}},
        {{432, 960}, false, {0, 96, 432, 768}, {176, 96, 80, 40}},
        {{432, 960}, true, {0, 0, 432, 960}, {176, 0, 80, 40}},
        {{1280, 720}, false, {437.5f, 0, 405, 720}, {602.5f, 0, 75, 37.5f}},
        {{1280, 720}, true, {0, 0, 1280, 720}, {602.5f, 0, 75, 37.5f}},
    };
    for (const Case& c : cases) {
        HeadlessWorld w(c.screen);
        w.LoadSceneText("game", std::string(R"({"objects": [{"name": "canvas", "components": [
            {"type": "canvas", "fill_window": )") + (c.fill ? "true" : "false") + R"(}], "children": [
          {"name": "shade", "components": [{"type": "rect_transform", "anchor_min": [0, 0], "anchor_max": [1, 1],
             "size_delta": [0, 0]}, {"type": "ui_image", "sprite": "shade"}]},
          {"name": "bar", "position": [0, -50], "components": [{"type": "rect_transform", "anchor": [0.5, 1],
             "size": [200, 100]}, {"type": "ui_image", "sprite": "bar"}]}]}]})");
        w.RunFrames(1);
        const DrawList& list = w.backend.LastDrawList();
        ASSERT_EQ(list.items.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const Rect want = i == 0 ? c.shade : c.bar;
            const Rect got = list.items[static_cast<size_t>(i)].dest;
            EXPECT_NEAR(got.x, want.x, 0.01f) << c.screen.width << "x" << c.screen.height << " " << c.fill;
            EXPECT_NEAR(got.y, want.y, 0.01f) << c.screen.width << "x" << c.screen.height << " " << c.fill;
            EXPECT_NEAR(got.w, want.w, 0.01f) << c.screen.width << "x" << c.screen.height << " " << c.fill;
            EXPECT_NEAR(got.h, want.h, 0.01f) << c.screen.width << "x" << c.screen.height << " " << c.fill;
        }
    }
}

// A canvas inside another one draws at its own sorting order, not at its place in its parent's tree (the
// curtain inside the loading screen comes down over the shop's coin panel); at its parent's order it
// follows the parent's whole tree. A canvas switched off draws nothing, wherever it lies.
TEST(DrawList, ACanvasInsideAnotherDrawsAtItsOwnSortingOrder) {
    HeadlessWorld w({540, 960});
    const auto image = [](const char* name) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "rect_transform", "size": [100, 100]}, {"type": "ui_image", "sprite": ")" +
               name + R"("}]})";
    };
    const auto canvas = [](const char* name, const char* settings, const std::string& child) {
        return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "canvas")" + settings +
               R"(}], "children": [)" + child + "]}";
    };
    w.LoadSceneText("game", R"({"objects": [)" +
                                canvas("loading", R"(, "sorting_order": 5)",
                                       image("title") + "," +
                                           canvas("curtain", R"(, "sorting_order": 20)", image("drape")) +
                                           "," + image("play") + "," + canvas("tooltip", "", image("tip")) +
                                           "," + canvas("badge", R"(, "sorting_order": 5)", image("star"))) +
                                "," + canvas("shop", R"(, "sorting_order": 10)", image("coins")) + "]}");
    const auto drawn = [&w] {
        w.RunFrames(1);
        std::vector<std::string> sprites;
        for (const DrawItem& item : w.backend.LastDrawList().items) {
            sprites.push_back(item.sprite);
        }
        return sprites;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(drawn(), (Names{"tip", "title", "play", "star", "coins", "drape"}));

    Canvas* curtain = w.engine.Find("loading/curtain")->GetComponent<Canvas>();
    curtain->sorting_order = 5;
    EXPECT_EQ(drawn(), (Names{"tip", "title", "play", "drape", "star", "coins"}));
    curtain->SetEnabled(false);
    EXPECT_EQ(drawn(), (Names{"tip", "title", "play", "star", "coins"}));
    curtain->SetEnabled(true);
    w.engine.Find("loading")->SetActive(false);
    EXPECT_EQ(drawn(), (Names{"coins"}));
}

// The board's pieces are masked to the board: a masked sprite or line carries the camera's mask in
// screen pixels as its clip, others and every piece without a mask draw unclipped.
TEST(DrawList, MaskedRenderersAreClippedToTheCamerasMask) {
    HeadlessWorld w({540, 960});
    w.LoadSceneText("game", R"({"objects": [
      {"name": "camera", "components": [{"type": "camera", "orthographic_size": 5}]},
      {"name": "piece", "components": [{"type": "sprite_renderer", "sprite": "piece", "masked": true}]},
      {"name": "beam", "components": [{"type": "line_renderer", "points": [[0, 0], [0, 9]], "masked": true}]},
      {"name": "back", "components": [{"type": "sprite_renderer", "sprite": "back", "sorting_order": -1}]}]})");
    w.RunFrames(1);
    ASSERT_EQ(w.backend.LastDrawList().items.size(), 3u);
    for (const DrawItem& item : w.backend.LastDrawList().items) {
        EXPECT_EQ(item.clip, Rect{}) << item.sprite;
    }
    w.engine.MainCamera()->mask = {-1.0f, -2.0f, 2.0f, 3.0f};
    w.RunFrames(1);
    const DrawList& list = w.backend.LastDrawList();
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].sprite, "back");
    EXPECT_EQ(list.items[0].clip, Rect{});
    // 96 pixels a unit, the world's origin at the screen's centre.
    const Rect board{270.0f - 96.0f, 480.0f - 96.0f, 192.0f, 288.0f};
    EXPECT_EQ(list.items[1].clip, board);
    EXPECT_EQ(list.items[2].clip, board);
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
