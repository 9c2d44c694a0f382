// Operations by name: delivery to every component of an object that has the operation.

#include <gtest/gtest.h>

#include "probe.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::EventLog;
using testing::HeadlessWorld;
using testing::Probe;

struct Silent : Component {};

struct Counter : Component {
    int calls = 0;
    std::string last;
    void Awake() override {
        RegisterOperation("ADSResult", [this](const OperationArg& arg) {
            ++calls;
            last = arg.IsNone() ? "none" : arg.IsInt() ? std::to_string(arg.Int()) : arg.String();
        });
        RegisterOperation("DialogEnd", [this] { ++calls; });
    }
};

TEST(Message, ReachesEveryComponentWithTheOperationAndSkipsTheOthers) {
    EventLog log;
    HeadlessWorld w;
    w.engine.Provide(&log);
    SceneObject& billing = w.engine.CreateObject("billing");
    Counter& first = billing.AddComponent<Counter>();
    billing.AddComponent<Silent>();
    Counter& second = billing.AddComponent<Counter>();
    SceneObject& bare = w.engine.CreateObject("bare");
    bare.AddComponent<Silent>();

    EXPECT_TRUE(w.engine.SendMessage(&billing, "ADSResult", 2));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.last, "2");
    EXPECT_TRUE(billing.SendMessage("ADSResult", "Finished"));
    EXPECT_EQ(second.last, "Finished");
    EXPECT_TRUE(billing.SendMessage("ADSResult"));
    EXPECT_EQ(first.last, "none");
    EXPECT_TRUE(billing.SendMessage("DialogEnd", 5)); // an operation without argument ignores one given
    EXPECT_EQ(first.calls, 4);

    EXPECT_FALSE(w.engine.SendMessage(&bare, "ADSResult", 1));
    EXPECT_FALSE(w.engine.SendMessage(nullptr, "ADSResult", 1));
    EXPECT_FALSE(billing.SendMessage("NoSuchOperation"));
}

TEST(Message, ReachesInactiveObjectsButNotThoseBeingDisposedOf) {
    HeadlessWorld w;
    SceneObject& window = w.engine.CreateObject("window");
    Counter& counter = window.AddComponent<Counter>();
    window.SetActive(false);
    EXPECT_TRUE(window.SendMessage("DialogEnd"));
    EXPECT_EQ(counter.calls, 1);
    w.engine.Destroy(&window);
    EXPECT_FALSE(window.SendMessage("DialogEnd"));
    EXPECT_EQ(counter.calls, 1);
}

TEST(Message, AnOperationMayReplaceTheOperationsOfItsComponent) {
    HeadlessWorld w;
    SceneObject& o = w.engine.CreateObject("o");
    Silent& c = o.AddComponent<Silent>();
    int calls = 0;
    c.RegisterOperation("Once", [&] {
        ++calls;
        c.RegisterOperation("Once", [] {});
        for (int i = 0; i < 20; ++i) {
            c.RegisterOperation("Other" + std::to_string(i), [] {});
        }
    });
    EXPECT_TRUE(o.SendMessage("Once"));
    EXPECT_TRUE(o.SendMessage("Once"));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace teatime
