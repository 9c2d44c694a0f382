// A headless frame in which no object is made or disposed of allocates nothing on the heap: updates,
// tasks waiting and resuming, clips with curves and events, messages, point and UI queries, presses and
// releases, end-of-frame hooks and the draw list all run on what the engine already holds. The same holds
// for the shipped map and level screen, lobby objects and all, while they wait for the player.

#include <gtest/gtest.h>

// Counts every allocation of the test program (it replaces the global operator new).
#include "../bench/counting_new.h"

#include <filesystem>

#include "board/game_logic.h"
#include "level_screen/gui_manager.h"
#include "map/map_main.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/files/resource_loader.h"
#include "platform/scene/settings_reader.h"
#include "progress/progress_world.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;
using testing::ProgressGame;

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
    {"name": "path", "components": [{"type": "line_renderer", "points": [[0, 0], [1, 1], [2, 0]], "width": 0.1}]},
    {"name": "canvas", "components": [{"type": "canvas"}], "children": [
      {"name": "button", "components": [{"type": "rect_transform", "size": [300, 300]},
                                        {"type": "ui_image", "sprite": "ui/a_sprite_name_longer_than_fits_in_place"},
                                        {"type": "ui_button"}]},
      {"name": "label", "components": [{"type": "rect_transform", "size": [600, 100]},
                                       {"type": "ui_text", "text": "A text too long to be kept inside its string"}]}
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
    // Every frame drew: two sprites, the line, the button's image and the label.
    EXPECT_EQ(w.backend.FramesDrawn(), static_cast<uint64_t>(w.engine.FrameCount()));
    EXPECT_EQ(w.engine.LastDrawList().items.size(), 5u);
}

// The shipped lobby's long-lived objects (progress, timers, sounds, shop, adverts), then a shipped scene,
// headless and drawn every frame.
class ShippedSceneQuietFrames : public ::testing::Test {
  protected:
    void Open(const std::string& scene) {
        const std::filesystem::path scenes = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes";
        game.Seed({{"FirstSesion", 1}});
        game.before_load = [this](Engine& engine) { engine.Provide(&resources); };
        game.lobby_file = scenes / "lobby.json";
        game.Run();
        game.world->LoadSceneFile(scene, scenes / (scene + ".json"));
    }

    // Frames in which no object was made or disposed of, and what they allocated.
    struct Quiet {
        int frames = 0;
        long long allocations = 0;
    };
    Quiet RunFrames(int frames) {
        Quiet quiet;
        for (int i = 0; i < frames; ++i) {
            const uint64_t made = engine().ObjectsMade();
            const uint64_t disposed = engine().ObjectsDisposed();
            const long long before = g_allocations.load();
            engine().Step();
            if (engine().ObjectsMade() == made && engine().ObjectsDisposed() == disposed) {
                ++quiet.frames;
                quiet.allocations += g_allocations.load() - before;
            }
        }
        return quiet;
    }

    Engine& engine() { return game.world->engine; }

    files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
    ProgressGame game;
};

TEST_F(ShippedSceneQuietFrames, TheMapWaitingForATapAllocatesNothing) {
    Open("map");
    // On entry the map opens the next level's window; closed again, the map waits for the player.
    game.world->RunSeconds(1.0);
    engine().SendMessage(engine().Find("canvas"), "CloseLevelInfo");
    game.world->RunSeconds(1.0);
    ASSERT_EQ(engine().FindObjectOfType<map_main>()->state, "wait_input");

    const Quiet quiet = RunFrames(150);
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_GE(quiet.frames, 140);
    EXPECT_GT(engine().LastDrawList().items.size(), 20u);
    EXPECT_EQ(engine().FindObjectOfType<map_main>()->state, "wait_input");
}

TEST_F(ShippedSceneQuietFrames, TheLevelScreenWaitingForAMoveAllocatesNothing) {
    // The second level: the first opens with a dialogue.
    game.Seed({{"LevelForLoad", 1}});
    Open("game");
    game.world->RunSeconds(5.0);
    const game_logic* logic = engine().FindObjectOfType<game_logic>();
    ASSERT_NE(logic, nullptr);
    ASSERT_EQ(logic->StateName(), "wait_turn");
    ASSERT_EQ(engine().FindObjectOfType<gui_manager>(true)->State(), ScreenState::game);

    const Quiet quiet = RunFrames(150);
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_GE(quiet.frames, 140);
    EXPECT_GT(engine().LastDrawList().items.size(), 81u);
    EXPECT_EQ(logic->StateName(), "wait_turn");
}

TEST_F(ShippedSceneQuietFrames, TheHintWigglingAllocatesNothing) {
    // The seventh level opens with neither a tutorial (which shows no hint) nor a dialogue.
    game.Seed({{"LevelForLoad", 6}});
    Open("game");
    game.world->RunSeconds(5.0);
    game_logic* logic = engine().FindObjectOfType<game_logic>();
    ASSERT_NE(logic, nullptr);
    ASSERT_EQ(logic->StateName(), "wait_turn");
    const auto halos = [logic] {
        int n = 0;
        for (const FieldCell& c : logic->Cells().cells) {
            const SceneObject* o = c.element ? logic->ElementObject(*c.element) : nullptr;
            n += o != nullptr && o->FindChild("glow") != nullptr ? 1 : 0;
        }
        return n;
    };
    logic->SetHintTime(3.0f);
    ASSERT_TRUE(game.world->RunUntil([&] { return halos() == 3; }, 200));

    const Quiet quiet = RunFrames(60);
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_GE(quiet.frames, 55);
    EXPECT_EQ(halos(), 3) << "the hint is still on show";
}

} // namespace
} // namespace teatime
