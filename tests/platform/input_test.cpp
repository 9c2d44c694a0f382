// The input model: what game code sees in each frame for presses, releases, touches and keys.

#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace teatime {
namespace {

TEST(Input, ButtonsReadHeldDownAndUpInTheRightFrames) {
    Input in;
    in.BeginFrame();
    in.FeedMouseMove({10.0f, 20.0f});
    in.FeedMouseButton(MouseButton::left, true);
    EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::left));
    EXPECT_TRUE(in.GetMouseButton(MouseButton::left));
    EXPECT_EQ(in.MousePosition(), (Vec2{10.0f, 20.0f}));

    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(MouseButton::left));
    EXPECT_TRUE(in.GetMouseButton(MouseButton::left));
    in.FeedMouseButton(MouseButton::left, true); // a repeated press is no new press
    EXPECT_FALSE(in.GetMouseButtonDown(MouseButton::left));

    in.BeginFrame();
    in.FeedMouseButton(MouseButton::left, false);
    EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::left));
    EXPECT_FALSE(in.GetMouseButton(MouseButton::left));
    EXPECT_FALSE(in.GetMouseButton(MouseButton::right));

    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonUp(MouseButton::left));
}

TEST(Input, APressReleasedInTheSameFrameIsStillSeenHeldForThatFrame) {
    // The board acts on frames in which the button is held; a quick click must not slip through.
    Input in;
    in.BeginFrame();
    in.FeedMouseButton(MouseButton::left, true);
    in.FeedMouseButton(MouseButton::left, false);
    EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::left));
    EXPECT_TRUE(in.GetMouseButton(MouseButton::left));
    EXPECT_FALSE(in.GetMouseButtonUp(MouseButton::left));
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButton(MouseButton::left));
    EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::left));
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonUp(MouseButton::left));

    in.FeedKey(Key::q, true);
    in.FeedKey(Key::q, false);
    EXPECT_TRUE(in.GetKeyDown(Key::q));
    EXPECT_TRUE(in.GetKey(Key::q));
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(Key::q));
    EXPECT_FALSE(in.GetKey(Key::q));
}

TEST(Input, TouchesGoThroughTheirPhases) {
    Input in;
    in.BeginFrame();
    in.FeedTouchDown(7, {100.0f, 100.0f});
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::began);

    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::stationary);
    in.FeedTouchMove(7, {110.0f, 95.0f});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::moved);
    EXPECT_EQ(in.GetTouch(0).delta, (Vec2{10.0f, -5.0f}));

    in.BeginFrame();
    in.FeedTouchDown(8, {300.0f, 300.0f});
    in.FeedTouchUp(7, {112.0f, 95.0f});
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::ended);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::began);

    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).id, 8);
    in.FeedTouchCancel(8);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::cancelled);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, ATapWithinOneFrameBeginsThenEndsInTheNext) {
    Input in;
    in.BeginFrame();
    in.FeedTouchDown(1, {5.0f, 5.0f});
    in.FeedTouchUp(1, {5.0f, 5.0f});
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::began);
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::ended);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, TextAndWheelLastOneFrameAndFocusLossReleasesEverything) {
    Input in;
    in.BeginFrame();
    in.FeedText("Пр");
    in.FeedText("и");
    in.FeedWheel(1.0f);
    in.FeedWheel(0.5f);
    ASSERT_EQ(in.TextEdits().size(), 1u);
    EXPECT_EQ(in.TextEdits()[0].text, "При");
    EXPECT_FLOAT_EQ(in.WheelDelta(), 1.5f);
    in.FeedKey(Key::left_shift, true);
    in.FeedTouchDown(3, {1.0f, 1.0f});
    in.BeginFrame();
    EXPECT_TRUE(in.TextEdits().empty());
    EXPECT_FLOAT_EQ(in.WheelDelta(), 0.0f);
    in.ReleaseAll();
    EXPECT_TRUE(in.GetKeyUp(Key::left_shift));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::cancelled);
}

TEST(Input, LosingFocusReleasesWhatIsHeldAndRegainingItReleasesNothing) {
    Input in;
    EXPECT_TRUE(in.Focused());
    in.BeginFrame();
    in.FeedKey(Key::space, true);
    in.FeedMouseButton(MouseButton::left, true);
    in.BeginFrame();
    in.FeedFocus(false);
    EXPECT_FALSE(in.Focused());
    EXPECT_TRUE(in.GetKeyUp(Key::space));
    EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::left));
    in.BeginFrame();
    in.FeedKey(Key::space, true);
    in.FeedFocus(true);
    EXPECT_TRUE(in.Focused());
    EXPECT_TRUE(in.GetKey(Key::space));
}

TEST(Input, KeyNamesGoBothWays) {
    for (int k = 1; k < static_cast<int>(Key::count); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("q"), Key::q);
    EXPECT_EQ(KeyFromName("7"), Key::num7);
    EXPECT_EQ(KeyFromName("f11"), Key::f11);
    EXPECT_EQ(KeyFromName("hyper"), Key::unknown);
}

} // namespace
} // namespace teatime
