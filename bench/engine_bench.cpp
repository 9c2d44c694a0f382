// The engine layer's own costs on a level-sized scene: one frame, making and disposing of an element
// from its template, the point-overlap query, and loading the scene.
//
//   build/bench/teatime-bench-engine

#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"

namespace teatime {
namespace {

// A 9 x 9 board of cell views with colliders, an element on each with an idle animation, and a level
// screen of 40 images and texts.
std::string LevelSizedScene() {
    std::string cells;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            const std::string pos = "[" + std::to_string(x - 4) + ", " + std::to_string(y - 4) + "]";
            cells += std::string(cells.empty() ? "" : ",") + R"({"name": "cell", "position": )" + pos +
                     R"(, "components": [{"type": "sprite_renderer", "sprite": "cells/open"},
                         {"type": "box_collider_2d"}]},
                       {"name": "element", "template": "element", "position": )" +
                     pos + "}";
        }
    }
    std::string ui;
    for (int i = 0; i < 20; ++i) {
        ui += std::string(ui.empty() ? "" : ",") + R"({"name": "item", "position": [0, )" + std::to_string(i * 40) +
              R"(], "components": [{"type": "rect_transform", "size": [200, 40]}, {"type": "ui_image", "sprite": "x"}],
                 "children": [{"name": "label", "components": [{"type": "rect_transform"}, {"type": "ui_text", "text": "123"}]}]})";
    }
    return R"({"objects": [
        {"name": "camera", "components": [{"type": "camera", "orthographic_size": 8}]},
        {"name": "board", "children": [)" +
           cells + R"(]},
        {"name": "canvas", "components": [{"type": "canvas"}], "children": [)" +
           ui + R"(]}],
      "templates": {"element": {"name": "element", "components": [
          {"type": "sprite_renderer", "sprite": "elements/pink", "sorting_order": 2},
          {"type": "animator", "states": [{"name": "idle", "clip": "breathe"}, {"name": "hint", "clip": "breathe"}]}]}},
      "clips": {"breathe": {"length": 1, "loop": true,
          "curves": [{"property": "scale", "keys": [[0, [1, 1]], [0.5, [1.05, 1.05]], [1, [1, 1]]]}]}}})";
}

void BM_FrameOfALevelSizedScene(benchmark::State& state) {
    HeadlessBackend backend({1080, 1920});
    Engine engine(backend);
    engine.LoadSceneFromText("game", LevelSizedScene());
    for (auto _ : state) {
        engine.Step();
    }
    benchmark::DoNotOptimize(engine.LastDrawList().items.size());
    state.counters["items_drawn"] = static_cast<double>(engine.LastDrawList().items.size());
}
BENCHMARK(BM_FrameOfALevelSizedScene);

void BM_InstantiateAndDisposeAnElement(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend);
    engine.LoadSceneFromText("game", LevelSizedScene());
    const TemplateRef element = engine.FindTemplate("element");
    SceneObject* board = engine.Find("board");
    for (auto _ : state) {
        SceneObject* made = engine.Instantiate(element, Vec2{0.0f, 0.0f}, board);
        engine.Destroy(made);
        engine.Step();
    }
}
BENCHMARK(BM_InstantiateAndDisposeAnElement);

void BM_OverlapPoint(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend);
    engine.LoadSceneFromText("game", LevelSizedScene());
    float x = -4.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.OverlapPoint({x, 1.0f}));
        x = x > 4.0f ? -4.0f : x + 0.37f;
    }
}
BENCHMARK(BM_OverlapPoint);

void BM_LoadLevelSizedScene(benchmark::State& state) {
    HeadlessBackend backend;
    Engine engine(backend);
    const std::string text = LevelSizedScene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.LoadSceneFromText("game", text));
    }
}
BENCHMARK(BM_LoadLevelSizedScene);

} // namespace
} // namespace teatime

BENCHMARK_MAIN();
