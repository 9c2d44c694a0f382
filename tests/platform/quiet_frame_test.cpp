// A headless frame in which no object is made or disposed of allocates nothing on the heap: updates,
// tasks waiting and resuming, clips with curves and events, messages, point and UI queries, presses and
// releases, and end-of-frame hooks all run on what the engine already holds.

#include <gtest/gtest.h>

// Counts every allocation of the test program (it replaces the global operator new).
#include "../bench/counting_new.h"

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/scene/settings_reader.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

// Busy every frame: asks the engine the questions game code asks, and keeps a task waiting.
struct Busy : Component {
    int updates = 0;
    int resumes = 0;
    int pings = 0;
    SceneObject* hit = nullptr;
    void Awake() override {
        RegisterOperation("Ping", [this] { ++pings; });
        StartTask(Loop());
    }
    void Update() override {
        ++updates;
        hit = GetEngine().OverlapPoint({0.0f, 0.0f});
        Object().SendMessage("Ping");
    }
    ResumableTask Loop() {
        for (;;) {
            co_await Wait(0.1f);
            ++resumes;
            co_await NextFrame();
        }
    }
};

constexpr const char* kScene = R"({
  "objects": [
    {"name": "camera", "components": [{"type": "camera", "orthographic_size": 10}]},
    {"name": "busy", "components": [
      {"type": "busy"},
      {"type": "box_collider_2d", "size": [2, 2]},
      {"type": "sprite_renderer", "sprite": "elements/pink"},
      {"type": "animation", "clips": ["spin"], "play_automatically": "spin"},
      {"type": "animator", "idle": "idle", "states": [{"name": "idle", "clip": "pulse"}]}
    ], "children": [{"name": "sprite", "components": [{"type": "sprite_renderer", "sprite": "elements/blue"}]}]},
    {"name": "canvas", "components": [{"type": "canvas"}], "children": [
      {"name": "button", "components": [{"type": "rect_transform", "size": [300, 300]},
                                        {"type": "ui_image", "sprite": "ui/button"}, {"type": "ui_button"}]}
    ]}
  ],
  "clips": {
    "spin": {"length": 0.5, "loop": true,
             "curves": [{"path": "sprite", "property": "rotation", "keys": [[0, 0], [0.5, 360]]},
                        {"path": "sprite", "property": "alpha", "keys": [[0, 1], [0.5, 0.5]]}],
             "events": [{"time": 0.25, "operation": "Ping"}]},
    "pulse": {"length": 1, "loop": true, "curves": [{"property": "scale", "keys": [[0, [1, 1]], [1, [2, 2]]]}]}
  }
})";

TEST(QuietFrame, AFrameThatMakesAndDisposesOfNothingAllocatesNothing) {
    HeadlessWorld w;
    w.backend.SetWantsFrames(false);
    w.engine.RegisterComponent<Busy>("busy");
    int hooks = 0;
    w.engine.AddEndOfFrameHook([&hooks] { ++hooks; });
    w.LoadSceneText("game", kScene);
    Busy* busy = w.engine.FindObjectOfType<Busy>();
    ASSERT_NE(busy, nullptr);
    SceneObject* button = w.engine.Find("canvas/button");
    const RectTransform* rect = button->GetRectTransform();
    const Vec2 on_button = rect->LocalToScreen(rect->LocalRect().Centre());
    int presses = 0;
    // Only the frames count, not the test's scripting of the input between them.
    long long allocations = 0;
    const auto frames = [&](int n) {
        const long long before = g_allocations.load();
        w.RunFrames(n);
        allocations += g_allocations.load() - before;
    };
    // A press in one frame, the release in the next.
    const auto press = [&] {
        w.backend.MouseDown(on_button);
        frames(1);
        presses += button->GetComponent<UiButton>()->IsPressed() ? 1 : 0;
        w.backend.MouseUp(on_button);
        frames(1);
    };
    // The first frames start the components and the clips, and the lists and buffers take their size.
    w.RunFrames(30);
    press();

    const uint64_t made = w.engine.ObjectsMade();
    const uint64_t disposed = w.engine.ObjectsDisposed();
    const int updates = busy->updates;
    const int resumes = busy->resumes;
    const int pings = busy->pings;
    presses = 0;
    allocations = 0;
    for (int i = 0; i < 10; ++i) {
        frames(4);
        press();
    }

    EXPECT_EQ(allocations, 0);
    // The frames did their work: nothing was left out to make the count zero.
    EXPECT_EQ(w.engine.ObjectsMade(), made);
    EXPECT_EQ(w.engine.ObjectsDisposed(), disposed);
    EXPECT_EQ(busy->updates - updates, 60);
    EXPECT_GE(busy->resumes - resumes, 10);
    // One message an Update, and the spin's event twice a second.
    EXPECT_GE(busy->pings - pings, 60 + 3);
    EXPECT_EQ(presses, 10);
    EXPECT_EQ(busy->hit, &busy->Object());
    EXPECT_TRUE(busy->GetComponent<Animation>()->IsPlaying());
    EXPECT_GT(hooks, 60);
}

} // namespace
} // namespace teatime
