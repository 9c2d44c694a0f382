// Resumable tasks: when they resume, how game time and the time scale count, and how they end with
// their object without touching it afterwards.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

// Records the frame in which each step of a task ran.
struct Trace {
    std::vector<std::string> steps;
    std::vector<uint64_t> frames;
    void Mark(Engine& e, std::string step) {
        steps.push_back(std::move(step));
        frames.push_back(e.FrameCount());
    }
};

ResumableTask WaitTwice(Engine& e, Trace& t, float seconds) {
    t.Mark(e, "start");
    co_await Wait(seconds);
    t.Mark(e, "first");
    co_await Wait(seconds);
    t.Mark(e, "second");
}

TEST(Task, RunsAtOnceUpToItsFirstWaitThenResumesInLaterFrames) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("runner");
    Trace t;
    w.RunFrames(1);
    o.StartTask([](Engine& e, Trace& t) -> ResumableTask {
        t.Mark(e, "a");
        co_await NextFrame();
        t.Mark(e, "b");
        co_await NextFrame();
        t.Mark(e, "c");
    }(w.engine, t));
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a"}));
    w.RunFrames(2);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.frames, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(w.engine.RunningTaskCount(), 0u);
}

TEST(Task, WaitCountsWholeFramesOfGameTime) {
    struct Case {
        float seconds;
        int frame_rate;
        uint64_t frames_later;
    };
    // 0.2 s at 30 frames a second is exactly six frames; float rounding must not add a seventh.
    const Case cases[] = {{0.2f, 30, 6},  {0.01f, 30, 1}, {0.0f, 30, 1},
                          {1.0f, 30, 30}, {0.5f, 60, 30}, {0.1f, 30, 3}};
    for (const Case& c : cases) {
        HeadlessWorld w;
        w.engine.SetTargetFrameRate(c.frame_rate);
        SceneObject& o = w.engine.CreateObject("runner");
        Trace t;
        w.RunFrames(1);
        o.StartTask(WaitTwice(w.engine, t, c.seconds));
        w.RunFrames(static_cast<int>(2 * c.frames_later + 2));
        ASSERT_EQ(t.frames.size(), 3u) << c.seconds;
        EXPECT_EQ(t.frames[1] - t.frames[0], c.frames_later) << c.seconds << " s at " << c.frame_rate;
        EXPECT_EQ(t.frames[2] - t.frames[1], c.frames_later) << c.seconds << " s at " << c.frame_rate;
    }
}

TEST(Task, TimeScaleStretchesAWaitAlreadyUnderWay) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("runner");
    Trace t;
    w.RunFrames(1);
    o.StartTask(WaitTwice(w.engine, t, 1.0f)); // 30 frames of game time each at scale 1
    w.RunFrames(15);                           // half of the first wait
    w.engine.SetTimeScale(0.5f);               // the other half now takes 30 frames
    w.RunFrames(29);
    EXPECT_EQ(t.steps.size(), 1u);
    w.RunFrames(1);
    ASSERT_EQ(t.steps.size(), 2u);
    EXPECT_EQ(t.frames[1], 1u + 15 + 30);

    w.engine.SetTimeScale(0.0f); // a paused game: game-time waits stand still
    w.RunFrames(200);
    EXPECT_EQ(t.steps.size(), 2u);
    w.engine.SetTimeScale(2.0f); // the whole second wait is still to go: 15 frames at double speed
    w.RunFrames(14);
    EXPECT_EQ(t.steps.size(), 2u);
    w.RunFrames(1);
    EXPECT_EQ(t.steps.size(), 3u);
}

TEST(Task, RealtimeWaitAndWaitUntilIgnoreTheTimeScale) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("runner");
    w.engine.SetTimeScale(0.0f);
    bool flag = false;
    Trace t;
    w.RunFrames(1);
    o.StartTask([](Engine& e, Trace& t, bool& flag) -> ResumableTask {
        co_await WaitRealtime(0.5f);
        t.Mark(e, "realtime");
        co_await WaitUntil([&flag] { return flag; });
        t.Mark(e, "until");
        co_await WaitUntil([] { return true; }); // already true: no wait at all
        t.Mark(e, "no wait");
    }(w.engine, t, flag));
    w.RunFrames(15);
    ASSERT_EQ(t.steps, (std::vector<std::string>{"realtime"}));
    EXPECT_EQ(t.frames[0], 16u);
    w.RunFrames(10);
    EXPECT_EQ(t.steps.size(), 1u);
    flag = true;
    w.RunFrames(1);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"realtime", "until", "no wait"}));
    EXPECT_EQ(t.frames[1], t.frames[2]);
}

// A condition that holds handles: the handles' shared counts must come out exactly as they went in, so that
// the object can still be disposed of and its handles read as empty afterwards.
ResumableTask AwaitElementGone(Engine& e, Trace& t, ObjectRef element, std::shared_ptr<int> counted) {
    co_await WaitUntil([&element, &counted] { return !element && *counted == 0; });
    t.Mark(e, "by reference");
    auto gone = [element, counted] { return !element && *counted == 0; };
    co_await WaitUntil(gone);
    t.Mark(e, "named");
    EXPECT_EQ(counted.use_count(), 3) << "the test's, the task's and the named condition's";
}

TEST(Task, WaitUntilOnAHandleLeavesItsCountIntact) {
    HeadlessWorld w;
    SceneObject& runner = w.engine.CreateObject("runner");
    SceneObject& element = w.engine.CreateObject("element");
    auto counted = std::make_shared<int>(0);
    std::weak_ptr<int> counted_watch = counted;
    ObjectRef ref(&element);
    Trace t;
    w.RunFrames(1);
    TaskHandle task = runner.StartTask(AwaitElementGone(w.engine, t, ref, counted));
    w.RunFrames(3);
    EXPECT_TRUE(t.steps.empty());
    EXPECT_EQ(counted.use_count(), 2) << "the test's and the task's";

    w.engine.Destroy(&element);
    w.RunFrames(2);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"by reference", "named"}));
    EXPECT_FALSE(task.Running());
    EXPECT_FALSE(ref);
    EXPECT_EQ(counted.use_count(), 1);
    counted.reset();
    EXPECT_TRUE(counted_watch.expired());
}

// A closure that owns something, written inside the co_await, is destroyed twice by GCC 12: such a wait
// must not compile. Closures with nothing to destroy, and named conditions, are fine.
template <class F>
concept AcceptedByWaitUntil = requires(F&& f) {
    WaitUntil(std::forward<F>(f));
};
using HandleByValue = decltype([h = ObjectRef()] { return !h; });
using HandleByReference = decltype([](ObjectRef& h) {
    return [&h] { return !h; };
}(std::declval<ObjectRef&>()));
using SharedByValue = decltype([p = std::shared_ptr<int>()] { return !p; });
using NoCapture = decltype([] { return true; });
static_assert(!AcceptedByWaitUntil<HandleByValue>);
static_assert(!AcceptedByWaitUntil<SharedByValue>);
static_assert(!AcceptedByWaitUntil<std::function<bool()>>);
static_assert(AcceptedByWaitUntil<HandleByValue&>);
static_assert(AcceptedByWaitUntil<const std::function<bool()>&>);
static_assert(AcceptedByWaitUntil<HandleByReference>);
static_assert(AcceptedByWaitUntil<NoCapture>);
static_assert(AcceptedByWaitUntil<bool (*)()>);
static_assert(!AcceptedByWaitUntil<int>);

ResumableTask Slide(Engine& e, Trace& t, int steps) {
    for (int i = 0; i < steps; ++i) {
        co_await Wait(0.01f);
        t.Mark(e, "slide");
    }
}

ResumableTask Swap(Engine& e, Trace& t) {
    t.Mark(e, "begin");
    co_await Slide(e, t, 5);
    t.Mark(e, "between");
    co_await Slide(e, t, 5);
    t.Mark(e, "end");
}

TEST(Task, AwaitingATaskRunsItToItsEndInsideTheCaller) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("board");
    Trace t;
    w.RunFrames(1);
    TaskHandle h = o.StartTask(Swap(w.engine, t));
    EXPECT_TRUE(h.Running());
    w.RunFrames(12);
    // Ten one-frame steps in all, and the caller goes on in the frame in which the inner task ends.
    ASSERT_EQ(t.steps.size(), 13u);
    EXPECT_EQ(t.steps[6], "between");
    EXPECT_EQ(t.frames[5], t.frames[6]);
    EXPECT_EQ(t.frames[12], 11u);
    EXPECT_FALSE(h.Running());
}

// Counts how often it was destroyed; a task's frame holds one and must free it exactly once.
struct Sentinel {
    int* destroyed;
    explicit Sentinel(int* d) : destroyed(d) {}
    Sentinel(const Sentinel&) = delete;
    ~Sentinel() { ++*destroyed; }
};

struct Holder : Component {
    int value = 0;
    int* resumed = nullptr;
    int* destroyed = nullptr;

    ResumableTask Loop() {
        Sentinel s(destroyed);
        for (;;) {
            co_await Wait(0.1f);
            // Touches the component: under ASan this faults if the task ever runs after disposal.
            ++value;
            ++*resumed;
        }
    }
};

TEST(Task, EndsWhenItsObjectIsDisposedOfMidWait) {
    HeadlessWorld w;
    int resumed = 0;
    int destroyed = 0;
    SceneObject& o = w.engine.CreateObject("element");
    Holder& h = o.AddComponent<Holder>();
    h.resumed = &resumed;
    h.destroyed = &destroyed;
    TaskHandle task = h.StartTask(h.Loop());
    w.RunFrames(7);
    EXPECT_EQ(resumed, 2);

    w.engine.Destroy(&o);
    EXPECT_TRUE(task.Running()); // disposal waits for the end of the frame
    w.RunFrames(1);
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(destroyed, 1);
    w.RunFrames(30);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(destroyed, 1);
}

TEST(Task, ThatDisposesOfItsOwnObjectRunsToTheEndOfThatFrameOnly) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("effect");
    Holder& holder = o.AddComponent<Holder>();
    Trace t;
    ObjectRef ref(&o);
    w.RunFrames(1);
    holder.StartTask([](Engine& e, SceneObject& self, Trace& t) -> ResumableTask {
        co_await NextFrame();
        e.Destroy(&self);
        t.Mark(e, "destroyed");
        co_await NextFrame();
        t.Mark(e, "never");
    }(w.engine, o, t));
    w.RunFrames(3);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"destroyed"}));
    EXPECT_FALSE(ref);
}

TEST(Task, StoppedFromAnotherTaskOrFromItselfEndsCleanly) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("runner");
    int destroyed = 0;
    Trace t;
    w.RunFrames(1);
    TaskHandle victim = o.StartTask([](int* d) -> ResumableTask {
        Sentinel s(d);
        for (;;) {
            co_await NextFrame();
        }
    }(&destroyed));
    auto self = std::make_shared<TaskHandle>();
    *self = o.StartTask(
        [](Engine& e, TaskHandle victim, std::shared_ptr<TaskHandle> self, Trace& t) -> ResumableTask {
            co_await NextFrame();
            e.StopTask(victim);
            t.Mark(e, "stopped the other");
            e.StopTask(*self); // takes effect when this task next suspends
            t.Mark(e, "still running this frame");
            co_await NextFrame();
            t.Mark(e, "never");
        }(w.engine, victim, self, t));
    w.RunFrames(3);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"stopped the other", "still running this frame"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(victim.Running());
    EXPECT_FALSE(self->Running());
}

TEST(Task, AnExceptionEndsOnlyThatTaskAndIsLogged) {
    HeadlessWorld w;
    std::vector<std::string> log;
    w.engine.SetLogSink([&](std::string_view line) { log.emplace_back(line); });
    SceneObject& o = w.engine.CreateObject("runner");
    bool after = false;
    w.RunFrames(1);
    o.StartTask([]() -> ResumableTask {
        co_await NextFrame();
        throw std::runtime_error("bad cell");
    }());
    o.StartTask([](bool& after) -> ResumableTask {
        co_await Wait(0.1f);
        after = true;
    }(after));
    w.RunFrames(5);
    EXPECT_TRUE(after);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("bad cell"), std::string::npos);
}

} // namespace
} // namespace teatime
