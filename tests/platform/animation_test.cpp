// Animation clips, the animation and animator components, and their events.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/render/sprite_renderer.h"
#include "support/headless_world.h"

namespace teatime {
namespace {

using testing::HeadlessWorld;

// Writes the frame of every event it receives.
struct EventSink : Component {
    std::vector<std::pair<std::string, uint64_t>> received;
    void Awake() override {
        for (const char* name : {"Hit", "End", "Begin", "Tick"}) {
            RegisterOperation(name, [this, name](const OperationArg& arg) {
                received.emplace_back(std::string(name) +
                                          (arg.IsInt() ? " " + std::to_string(arg.Int()) : ""),
                                      GetEngine().FrameCount());
            });
        }
    }
};

constexpr const char* kScene = R"({
  "objects": [
    {"name": "element", "components": [
      {"type": "sprite_renderer", "sprite": "elements/pink"},
      {"type": "event_sink"},
      {"type": "animation", "clips": ["scaleup", "pulse", "instant"]},
      {"type": "animator", "idle": "idle", "states": [
        {"name": "idle", "clip": "breathe"},
        {"name": "death", "clip": "die", "next": ""},
        {"name": "hint", "clip": "wiggle", "trigger": "hint"}
      ]}
    ], "children": [{"name": "glow", "active": false}]}
  ],
  "clips": {
    "scaleup": {
      "curves": [
        {"property": "scale", "keys": [[0, [1, 1]], [0.5, [2, 2]]]},
        {"property": "alpha", "keys": [[0, 1], [0.5, 0]]},
        {"path": "glow", "property": "active", "keys": [[0, true], [0.4, false]]}
      ],
      "events": [{"time": 0, "operation": "Begin"}, {"time": 0.3, "operation": "Hit", "arg": 7},
                 {"time": 0.5, "operation": "End"}]
    },
    "pulse": {"length": 0.2, "loop": true, "events": [{"time": 0.1, "operation": "Tick"}]},
    "instant": {"events": [{"time": 0, "operation": "End"}]},
    "breathe": {"length": 1, "loop": true, "curves": [{"property": "rotation", "keys": [[0, 0], [1, 10]]}]},
    "die": {"curves": [{"property": "scale", "keys": [[0, [1, 1]], [0.2, [0, 0]]]}],
            "events": [{"time": 0.2, "operation": "End"}]},
    "wiggle": {"curves": [{"property": "rotation", "keys": [[0, 0], [0.1, 20], [0.2, 0]]}]}
  }
})";

class AnimationTest : public ::testing::Test {
  protected:
    AnimationTest() {
        w.engine.RegisterComponent<EventSink>("event_sink");
        w.LoadSceneText("game", kScene);
        element = w.engine.Find("element");
        sink = element->GetComponent<EventSink>();
        animation = element->GetComponent<Animation>();
        animator = element->GetComponent<Animator>();
        // Only the animation component moves the element in these tests, unless a test wants the animator.
        animator->SetEnabled(false);
    }
    HeadlessWorld w;
    SceneObject* element = nullptr;
    EventSink* sink = nullptr;
    Animation* animation = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimationTest, CurvesInterpolateLinearlyAndHoldAtTheEnd) {
    w.RunFrames(1);
    ASSERT_TRUE(animation->Play("scaleup"));
    w.RunFrames(1); // from 0 to 1/30 s at the first step
    w.RunFrames(6); // 7/30 s
    EXPECT_NEAR(element->GetTransform().local_scale.x, 1.0f + (7.0f / 30.0f) / 0.5f, 1e-4f);
    EXPECT_NEAR(element->GetComponent<SpriteRenderer>()->color.a, 1.0f - (7.0f / 30.0f) / 0.5f, 1e-4f);
    EXPECT_TRUE(element->FindChild("glow", true)->ActiveSelf());
    w.RunFrames(30);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(element->GetTransform().local_scale.x, 2.0f);
    EXPECT_FALSE(element->FindChild("glow", true)->ActiveSelf());
    EXPECT_FALSE(animation->Play("no_such_clip"));
}

TEST_F(AnimationTest, EventsFireOnceInTheFrameThatReachesTheirTime) {
    w.RunFrames(1);
    animation->Play("scaleup");
    const uint64_t start = w.engine.FrameCount();
    w.RunFrames(40);
    // At 30 frames a second: 0 s in the first frame after Play, 0.3 s in the 9th, 0.5 s in the 15th.
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"Begin", start + 1}, {"Hit 7", start + 9}, {"End", start + 15}};
    EXPECT_EQ(sink->received, expected);
}

TEST_F(AnimationTest, EventsSteppedOverByALongFrameStillFireOnceEach) {
    w.RunFrames(1);
    w.engine.SetTargetFrameRate(4); // 0.25 s a frame
    w.engine.SetTimeScale(3.0f);    // 0.75 s of game time a frame: the whole clip in one step
    animation->Play("scaleup");
    w.RunFrames(3);
    ASSERT_EQ(sink->received.size(), 3u);
    EXPECT_EQ(sink->received[0].first, "Begin");
    EXPECT_EQ(sink->received[1].first, "Hit 7");
    EXPECT_EQ(sink->received[2].first, "End");
    EXPECT_EQ(sink->received[0].second, sink->received[2].second);
}

TEST_F(AnimationTest, ALoopingClipFiresItsEventOncePerPass) {
    w.RunFrames(1);
    animation->Play("pulse");
    w.RunFrames(30); // one second: five passes of 0.2 s
    EXPECT_EQ(sink->received.size(), 5u);
    w.engine.SetTargetFrameRate(4); // with double speed, 0.5 s a frame: two and a half passes a frame
    w.engine.SetTimeScale(2.0f);
    w.RunFrames(2);
    EXPECT_EQ(sink->received.size(), 10u);
}

TEST_F(AnimationTest, AClipOfNoLengthFiresItsEventAndEnds) {
    w.RunFrames(1);
    animation->Play("instant");
    w.RunFrames(3);
    ASSERT_EQ(sink->received.size(), 1u);
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, AnimatorTriggersReturnToIdleOrStay) {
    animator->SetEnabled(true);
    w.RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "idle");
    animator->SetTrigger("hint");
    EXPECT_EQ(animator->CurrentState(), "hint");
    w.RunFrames(3);
    EXPECT_NEAR(element->GetTransform().local_rotation, 20.0f * 3.0f / 3.0f, 1e-3f);
    w.RunFrames(4); // the 0.2 s clip has ended: back to the idle state, which loops
    EXPECT_EQ(animator->CurrentState(), "idle");
    animator->SetTrigger("unknown trigger");
    EXPECT_EQ(animator->CurrentState(), "idle");

    animator->SetTrigger("death");
    w.RunFrames(10);
    EXPECT_EQ(animator->CurrentState(), "death"); // no next state: it stays on the last pose
    EXPECT_FLOAT_EQ(element->GetTransform().local_scale.x, 0.0f);
    EXPECT_EQ(sink->received.size(), 1u);
}

TEST(Animator, WithoutAnIdleStateAStateHoldsItsLastPose) {
    HeadlessWorld w;
    w.LoadSceneText("game", R"({"objects": [{"name": "coin", "components": [
        {"type": "animator", "states": [{"name": "pick", "clip": "pick"}]}]}],
      "clips": {"pick": {"curves": [{"property": "scale", "keys": [[0, [1, 1]], [0.1, [3, 3]]]}]}}})");
    Animator* animator = w.engine.Find("coin")->GetComponent<Animator>();
    w.RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "");
    animator->SetTrigger("pick");
    w.RunFrames(10);
    EXPECT_EQ(animator->CurrentState(), "pick");
    EXPECT_FLOAT_EQ(w.engine.Find("coin")->GetTransform().local_scale.x, 3.0f);

    const SceneError e = w.LoadError("game", R"({"objects": [{"name": "coin", "components": [
        {"type": "animator", "states": [{"name": "pick", "next": "rest"}]}]}]})");
    EXPECT_EQ(e.field, "states[0].next");
    EXPECT_NE(e.message.find("no state named \"rest\""), std::string::npos);
}

TEST_F(AnimationTest, AnEventThatDisposesOfItsObjectEndsThePlayback) {
    w.RunFrames(1);
    element->GetComponent<EventSink>()->RegisterOperation("Begin", [this] { w.engine.Destroy(element); });
    ObjectRef ref(element);
    animation->Play("scaleup");
    w.RunFrames(20);
    EXPECT_FALSE(ref);
}

TEST_F(AnimationTest, AnEndEventThatPlaysTheSameClipAgainStartsItOver) {
    w.RunFrames(1);
    int restarts = 0;
    sink->RegisterOperation("End", [&] {
        if (restarts++ == 0) {
            animation->Play("scaleup");
        }
    });
    animation->Play("scaleup");
    w.RunFrames(15); // the end of the first pass, 0.5 s in
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(animation->IsPlaying());
    w.RunFrames(6);
    EXPECT_NEAR(element->GetTransform().local_scale.x, 1.0f + (6.0f / 30.0f) / 0.5f, 1e-4f);
    w.RunFrames(15);
    EXPECT_EQ(restarts, 2);
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(AnimationTest, APlayerSwitchedOffKeepsItsPlaceAndGoesOnWhenSwitchedOn) {
    w.RunFrames(1);
    animation->Play("scaleup");
    w.RunFrames(6);
    element->SetActive(false);
    w.RunFrames(10);
    EXPECT_NEAR(element->GetTransform().local_scale.x, 1.0f + (6.0f / 30.0f) / 0.5f, 1e-4f);
    element->SetActive(true);
    w.RunFrames(1);
    EXPECT_NEAR(element->GetTransform().local_scale.x, 1.0f + (7.0f / 30.0f) / 0.5f, 1e-4f);
}

TEST(AnimationOrder, AClipStartedByAnEventAdvancesInThatFrameOnlyFurtherOnInSceneOrder) {
    HeadlessWorld w;
    w.engine.RegisterComponent<EventSink>("event_sink");
    w.LoadSceneText("game", R"({
      "objects": [
        {"name": "first", "components": [{"type": "event_sink"}, {"type": "animation", "clips": ["instant", "begin"]}]},
        {"name": "second", "components": [{"type": "event_sink"}, {"type": "animation", "clips": ["instant", "begin"]}]}
      ],
      "clips": {
        "instant": {"events": [{"time": 0, "operation": "End"}]},
        "begin": {"length": 1, "events": [{"time": 0, "operation": "Begin"}]}
      }
    })");
    SceneObject* first = w.engine.Find("first");
    SceneObject* second = w.engine.Find("second");
    w.RunFrames(1);
    first->GetComponent<EventSink>()->RegisterOperation("End", [&] { second->GetComponent<Animation>()->Play("begin"); });
    second->GetComponent<EventSink>()->RegisterOperation("End", [&] { first->GetComponent<Animation>()->Play("begin"); });

    first->GetComponent<Animation>()->Play("instant");
    w.RunFrames(1);
    const uint64_t frame = w.engine.FrameCount();
    ASSERT_EQ(second->GetComponent<EventSink>()->received.size(), 1u);
    EXPECT_EQ(second->GetComponent<EventSink>()->received[0], (std::pair<std::string, uint64_t>{"Begin", frame}));

    // The other way round the player has had its turn in this frame: its clip begins in the next.
    second->GetComponent<Animation>()->Play("instant");
    w.RunFrames(1);
    EXPECT_TRUE(first->GetComponent<EventSink>()->received.empty());
    w.RunFrames(1);
    ASSERT_EQ(first->GetComponent<EventSink>()->received.size(), 1u);
    EXPECT_EQ(first->GetComponent<EventSink>()->received[0], (std::pair<std::string, uint64_t>{"Begin", frame + 2}));
}

TEST_F(AnimationTest, AnimationFollowsGameTimeOrRealTime) {
    w.RunFrames(1);
    w.engine.SetTimeScale(0.0f);
    animation->Play("scaleup");
    w.RunFrames(30);
    EXPECT_FLOAT_EQ(element->GetTransform().local_scale.x, 1.0f);
    animation->unscaled_time = true; // a pause window animates while the game stands still
    w.RunFrames(30);
    EXPECT_FLOAT_EQ(element->GetTransform().local_scale.x, 2.0f);
}

TEST(AnimationCurve, EvaluatingFromTheLastKeyFoundGivesTheValueOfASearchFromTheStart) {
    AnimationCurve curve;
    curve.property = AnimProperty::position;
    // Two keys at one time make a jump; the spans differ in length.
    for (const auto& [time, x] : std::vector<std::pair<float, float>>{
             {0.0f, 0.0f}, {0.1f, 3.0f}, {0.1f, -1.0f}, {0.45f, 2.5f}, {0.5f, 2.0f}, {1.2f, 9.0f}}) {
        curve.keys.push_back(Keyframe{time, {x, -x, 0.0f, 0.0f}});
    }
    const std::vector<std::vector<float>> walks = {
        {0.0f, 0.03f, 0.06f, 0.1f, 0.13f, 0.44f, 0.45f, 0.47f, 0.5f, 0.9f, 1.2f, 1.5f}, // a clip playing
        {1.1f, 0.7f, 0.46f, 0.2f, 0.1f, 0.05f, -0.1f},                                  // backwards
        {0.3f, 1.0f, 0.02f, 0.48f, 0.1f, 0.6f, 0.0999f},                                // jumping about
    };
    for (const std::vector<float>& walk : walks) {
        uint32_t next_key = 0;
        for (const float t : walk) {
            const std::array<float, 4> hinted = curve.Evaluate(t, next_key);
            const std::array<float, 4> searched = curve.Evaluate(t);
            EXPECT_EQ(std::bit_cast<uint32_t>(hinted[0]), std::bit_cast<uint32_t>(searched[0])) << "at " << t;
            EXPECT_EQ(std::bit_cast<uint32_t>(hinted[1]), std::bit_cast<uint32_t>(searched[1])) << "at " << t;
        }
    }
}

} // namespace
} // namespace teatime
