// Frame skipping: a world whose idle frames are stepped over goes through the same states, in the same
// frames and with the same clocks, as one that runs every frame; anything that cannot say when it is next
// due keeps the frames from being skipped.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

// What happened and when: each line carries the frame and the bits of the clocks.
using Record = std::vector<std::string>;

std::string Stamp(const Engine& e, const std::string& what) {
    return what + " @" + std::to_string(e.FrameCount()) + " g" +
           std::to_string(std::bit_cast<uint64_t>(e.GameTime())) + " r" +
           std::to_string(std::bit_cast<uint64_t>(e.RealTime()));
}

// A timer with an Update of its own that answers for its idle frames, as the game's fading effects do.
struct Fuse : Component {
    float lifetime = 0.45f;
    float age = 0.0f;
    Record* record = nullptr;
    void Update() override {
        age += GetEngine().DeltaTime();
        if (age >= lifetime && record != nullptr) {
            record->push_back(Stamp(GetEngine(), "fuse " + std::to_string(std::bit_cast<uint32_t>(age))));
            age = 0.0f;
        }
    }
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override {
        return CountFrames(age, steps.delta, limit, [this](float a) { return a < lifetime; });
    }
    void SkipFrames(const FrameSteps& steps, uint64_t frames) override {
        AddFrames(age, steps.delta, frames);
    }
};

// An Update that does not say when it is next due.
struct Busy : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Writes the frame of every event its clip fires, with the pose the clip had put on by then.
struct Watcher : Component {
    Record* record = nullptr;
    void Awake() override {
        RegisterOperation("Mark", [this](const OperationArg& arg) {
            const Vec2 p = GetTransform().local_position;
            record->push_back(Stamp(GetEngine(), "event " + std::to_string(arg.Int()) + " at " +
                                                     std::to_string(std::bit_cast<uint32_t>(p.x))));
        });
    }
};

constexpr const char* kScene = R"({
  "objects": [
    {"name": "piece", "components": [
      {"type": "watcher"},
      {"type": "animation", "clips": ["slide", "blink"]}
    ], "children": [{"name": "spark"}]},
    {"name": "fuse", "components": [{"type": "fuse"}]}
  ],
  "clips": {
    "slide": {
      "curves": [{"property": "position.x", "keys": [[0, 0], [1.3, 7]]},
                 {"path": "spark", "property": "active", "keys": [[0, true], [0.9, false]]}],
      "events": [{"time": 0.4, "operation": "Mark", "arg": 1}, {"time": 1.1, "operation": "Mark", "arg": 2}]
    },
    "blink": {"length": 0.5, "loop": true, "curves": [{"property": "position.y", "keys": [[0, 0], [0.5, 1]]}]}
  }
})";

// Answers for a task that counts every frame but acts only on each tenth.
struct EveryTenth final : FrameSkipper {
    uint64_t count = 0;
    uint64_t IdleFrames(const FrameSteps&, uint64_t limit) const override {
        return std::min<uint64_t>(limit, 9 - count % 10);
    }
    void SkipFrames(const FrameSteps&, uint64_t frames) override { count += frames; }
};

ResumableTask Timed(Engine& e, Record& r) {
    for (int i = 0; i < 3; ++i) {
        co_await Wait(0.35f);
        r.push_back(Stamp(e, "wait"));
    }
    co_await WaitRealtime(0.6f);
    r.push_back(Stamp(e, "realtime"));
}

ResumableTask Counting(Engine& e, Record& r, EveryTenth& skipper) {
    for (;;) {
        co_await NextFrame(skipper);
        if (++skipper.count % 10 == 0) {
            r.push_back(Stamp(e, "tenth " + std::to_string(skipper.count)));
        }
    }
}

// Runs a world up to `frame`, skipping what can be skipped when asked; returns the frames actually run.
int RunWorldTo(HeadlessWorld& w, uint64_t frame, bool skip) {
    int run = 0;
    while (w.engine.FrameCount() < frame) {
        w.engine.Step();
        ++run;
        if (skip) {
            w.engine.SkipIdleFrames(frame - w.engine.FrameCount());
        }
    }
    return run;
}

struct World {
    explicit World(float time_scale) {
        w.engine.RegisterComponent<Fuse>("fuse");
        w.engine.RegisterComponent<Watcher>("watcher");
        w.LoadSceneText("game", kScene);
        w.engine.SetTimeScale(time_scale);
        w.backend.SetWantsFrames(false);
        piece = w.engine.Find("piece");
        piece->GetComponent<Watcher>()->record = &record;
        w.engine.Find("fuse")->GetComponent<Fuse>()->record = &record;
        w.RunFrames(1);
        piece->GetComponent<Animation>()->Play("slide");
        piece->StartTask(Timed(w.engine, record));
        piece->StartTask(Counting(w.engine, record, tenth));
    }
    int RunTo(uint64_t frame, bool skip) { return RunWorldTo(w, frame, skip); }
    // The state a frame leaves behind, to the bit.
    std::string State() {
        const Transform& t = piece->GetTransform();
        return Stamp(w.engine, "state") + " x" + std::to_string(std::bit_cast<uint32_t>(t.local_position.x)) +
               " y" + std::to_string(std::bit_cast<uint32_t>(t.local_position.y)) + " spark " +
               std::to_string(piece->FindChild("spark", true)->ActiveSelf()) + " input " +
               std::to_string(w.engine.GetInput().Frame());
    }
    HeadlessWorld w;
    Record record;
    EveryTenth tenth;
    SceneObject* piece = nullptr;
};

TEST(FrameSkip, AWorldThatSkipsIdleFramesGoesThroughTheSameStatesAsOneThatRunsThemAll) {
    for (const float scale : {1.0f, 0.5f, 2.0f}) {
        World every(scale);
        World skipping(scale);
        // Checkpoints taken between frames, while clips, timers and tasks are at all stages.
        for (const uint64_t frame : {5u, 17u, 40u, 41u, 70u, 120u}) {
            every.RunTo(frame, false);
            skipping.RunTo(frame, true);
            EXPECT_EQ(skipping.State(), every.State()) << "time scale " << scale << ", frame " << frame;
        }
        // The looping clip plays on from here with the others.
        every.piece->GetComponent<Animation>()->Play("blink");
        skipping.piece->GetComponent<Animation>()->Play("blink");
        const int all = every.RunTo(200, false);
        const int run = skipping.RunTo(200, true);
        EXPECT_EQ(skipping.State(), every.State()) << "time scale " << scale;
        EXPECT_EQ(skipping.record, every.record) << "time scale " << scale;
        EXPECT_GE(every.record.size(), 8u);
        // The looping clip keeps every frame: the skips are before it.
        EXPECT_LT(run + 40, all + 120) << "time scale " << scale;
    }
}

// Counts its age in its Update and is never due otherwise, as a fading effect's timer.
struct Ageing : Component {
    float age = 0.0f;
    void Update() override { age += GetEngine().DeltaTime(); }
    uint64_t IdleFrames(const FrameSteps&, uint64_t limit) const override { return limit; }
    void SkipFrames(const FrameSteps& steps, uint64_t frames) override { AddFrames(age, steps.delta, frames); }
};

// Objects made while the game runs, as the board makes its sweets and effects: a task makes a "puff"
// (a clip played when it starts, a timer with an Update and no Start) and a "sweet" (an animator whose
// idle clip plays when it starts and ends quietly, and whose "grow" state hands on to idle) every so
// often.
constexpr const char* kMakingScene = R"({
  "objects": [{"name": "maker"}],
  "templates": {
    "puff": {"name": "puff", "components": [
      {"type": "animation", "clips": ["pop"], "play_automatically": "pop"}, {"type": "ageing"}
    ]},
    "sweet": {"name": "sweet", "components": [
      {"type": "animator", "states": [{"name": "idle", "clip": "idle"}, {"name": "grow", "clip": "pop"}]}
    ]}
  },
  "clips": {
    "pop": {"curves": [{"property": "scale", "keys": [[0, [0.2, 0.2]], [0.3, [1, 1]]]}]},
    "idle": {"curves": [{"property": "rotation", "keys": [[0, 10], [0.1, 0]]}]}
  }
})";

ResumableTask Making(Engine& e, SceneObject& maker, Record& r, std::vector<SceneObject*>& sweets) {
    for (int i = 0; i < 6; ++i) {
        co_await Wait(0.45f);
        e.Instantiate(e.FindTemplate("puff"), Vec2{static_cast<float>(i), 0.0f}, &maker);
        SceneObject* sweet = e.Instantiate(e.FindTemplate("sweet"), Vec2{0.0f, static_cast<float>(i)}, &maker);
        sweets.push_back(sweet);
        r.push_back(Stamp(e, "made " + std::to_string(i)));
        if (i % 2 == 1) {
            co_await Wait(0.2f);
            sweets[static_cast<size_t>(i / 2)]->GetComponent<Animator>()->SetTrigger("grow");
            r.push_back(Stamp(e, "grow " + std::to_string(i / 2)));
        }
    }
}

struct MakingWorld {
    MakingWorld() {
        w.engine.RegisterComponent<Ageing>("ageing");
        w.LoadSceneText("game", kMakingScene);
        w.backend.SetWantsFrames(false);
        SceneObject* maker = w.engine.Find("maker");
        w.RunFrames(1);
        maker->StartTask(Making(w.engine, *maker, record, sweets));
    }
    int RunTo(uint64_t frame, bool skip) { return RunWorldTo(w, frame, skip); }
    std::string State() {
        std::string s = Stamp(w.engine, "state");
        for (SceneObject* sweet : sweets) {
            const Transform& t = sweet->GetTransform();
            s += " " + std::to_string(std::bit_cast<uint32_t>(t.local_rotation)) + "/" +
                 std::to_string(std::bit_cast<uint32_t>(t.local_scale.x)) + " " +
                 sweet->GetComponent<Animator>()->CurrentState();
        }
        SceneObject* maker = w.engine.Find("maker");
        for (size_t i = 0; i < maker->ChildCount(); ++i) {
            const Transform& t = maker->Child(i)->GetTransform();
            s += " " + maker->Child(i)->Name() + std::to_string(std::bit_cast<uint32_t>(t.local_scale.x));
            if (const auto* ageing = maker->Child(i)->GetComponent<Ageing>()) {
                s += "@" + std::to_string(std::bit_cast<uint32_t>(ageing->age));
            }
        }
        return s;
    }
    HeadlessWorld w;
    Record record;
    std::vector<SceneObject*> sweets;
};

TEST(FrameSkip, ObjectsMadeDuringPlayStartAndAnimateAsInAWorldThatRunsEveryFrame) {
    MakingWorld every;
    MakingWorld skipping;
    int all = 0;
    int run = 0;
    for (const uint64_t frame : {9u, 14u, 15u, 16u, 20u, 30u, 33u, 47u, 60u, 75u, 100u, 130u}) {
        all += every.RunTo(frame, false);
        run += skipping.RunTo(frame, true);
        ASSERT_EQ(skipping.State(), every.State()) << "frame " << frame;
    }
    EXPECT_EQ(skipping.record, every.record);
    EXPECT_EQ(every.record.size(), 9u);
    // The frames after each making are skipped too: the new clips start, play and end within skips.
    EXPECT_LT(run * 3, all);
}

TEST(FrameSkip, SkipsOnlyUpToTheNextDueFrame) {
    HeadlessWorld w;
    w.backend.SetWantsFrames(false);
    SceneObject& o = w.engine.CreateObject("waiting");
    Record record;
    w.RunFrames(1);
    o.StartTask(Timed(w.engine, record));
    // 0.35 s at 30 a second: the wait is over in the 11th frame after it began, so ten may be skipped.
    EXPECT_EQ(w.engine.SkipIdleFrames(100), 10u);
    EXPECT_EQ(w.engine.SkipIdleFrames(100), 0u);
    w.engine.Step();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(w.engine.FrameCount(), 12u);
    // The limit holds.
    EXPECT_EQ(w.engine.SkipIdleFrames(4), 4u);
}

TEST(FrameSkip, WhatCannotSayWhenItIsDueKeepsEveryFrame) {
    struct Case {
        const char* what;
        std::function<void(HeadlessWorld&, SceneObject&)> set_up;
    };
    const Case cases[] = {
        {"a task waiting for the next frame",
         [](HeadlessWorld&, SceneObject& o) {
             o.StartTask([]() -> ResumableTask {
                 for (;;) {
                     co_await NextFrame();
                 }
             }());
         }},
        {"a task waiting for a condition",
         [](HeadlessWorld&, SceneObject& o) {
             o.StartTask([]() -> ResumableTask { co_await WaitUntil([] { return false; }); }());
         }},
        {"an Update that does not answer", [](HeadlessWorld&, SceneObject& o) { o.AddComponent<Busy>(); }},
        {"a clip that switches an object, just started",
         [](HeadlessWorld& w, SceneObject&) {
             w.engine.Find("piece")->GetComponent<Animation>()->Play("slide");
         }},
        {"an object to dispose of", [](HeadlessWorld& w, SceneObject& o) { w.engine.Destroy(&o); }},
        {"input to poll",
         [](HeadlessWorld& w, SceneObject&) {
             w.backend.MouseMove({3.0f, 4.0f});
         }},
        {"a window that draws every frame",
         [](HeadlessWorld& w, SceneObject&) { w.backend.SetWantsFrames(true); }},
        {"an end-of-frame hook", [](HeadlessWorld& w, SceneObject&) { w.engine.AddEndOfFrameHook([] {}); }},
        {"a scene to load", [](HeadlessWorld& w, SceneObject&) { w.engine.LoadScene("game"); }},
    };
    for (const Case& c : cases) {
        HeadlessWorld w;
        w.engine.RegisterComponent<Fuse>("fuse");
        w.engine.RegisterComponent<Watcher>("watcher");
        w.LoadSceneText("game", kScene);
        w.backend.SetWantsFrames(false);
        Record record;
        w.engine.Find("piece")->GetComponent<Watcher>()->record = &record;
        SceneObject& o = w.engine.CreateObject("subject");
        w.RunFrames(2);
        ASSERT_GT(w.engine.SkipIdleFrames(5), 0u) << "the world alone is idle";
        c.set_up(w, o);
        EXPECT_EQ(w.engine.SkipIdleFrames(5), 0u) << c.what;
    }
}

TEST(FrameSkip, AButtonPressedInTheLastFrameKeepsTheNextOne) {
    HeadlessWorld w;
    w.backend.SetWantsFrames(false);
    w.RunFrames(1);
    w.backend.MouseDown({10.0f, 10.0f});
    w.RunFrames(1);
    // The press is over, but the next frame still ends its went-down flag.
    EXPECT_EQ(w.engine.SkipIdleFrames(5), 0u);
    w.RunFrames(1);
    EXPECT_EQ(w.engine.SkipIdleFrames(5), 5u);
}

} // namespace
} // namespace teatime
