// The map's rules without a scene: node looks from the progress, where the avatar stands, level
// numbers, the lives countdown, map coins, start booster ticks, node placement, taps against
// scrolls, the camera's scroll and the avatar's walk.

#include <gtest/gtest.h>

#include <chrono>

#include "map/avatar_walk.h"
#include "map/map_gestures.h"
#include "map/map_layout.h"
#include "map/map_rules.h"

namespace teatime {
namespace {

Map Progress(std::initializer_list<int> stars) {
    Map map;
    int level = 0;
    for (int s : stars) {
        map.datas.push_back(MapData{level++, s, s * 1000, false});
    }
    return map;
}

TEST(MapNodes, LooksFollowTheProgressEntries) {
    // First run: only level 0 is open, without stars.
    const std::vector<NodeState> first = NodeStates(Progress({0}), 4);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].Look(), NodeLook::open);
    for (size_t i = 1; i < first.size(); ++i) {
        EXPECT_EQ(first[i].Look(), NodeLook::close) << i;
    }

    const struct {
        int stars;
        NodeLook look;
        const char* child;
    } looks[] = {{0, NodeLook::open, "open"},       {1, NodeLook::one_star, "1"},
                 {2, NodeLook::two_stars, "2"},     {3, NodeLook::three_stars, "3"},
                 {7, NodeLook::none, ""}};
    for (const auto& c : looks) {
        const NodeState s{true, c.stars, 0};
        EXPECT_EQ(s.Look(), c.look) << c.stars;
        EXPECT_STREQ(NodeLookChild(s.Look()), c.child) << c.stars;
    }
    EXPECT_STREQ(NodeLookChild(NodeState{}.Look()), "close");
}

TEST(MapNodes, EntriesAreMatchedByLevelNumberAndThoseWithoutANodeAreLeftOut) {
    Map map;
    map.datas = {MapData{9, 3, 5400, false}, MapData{0, 2, 800, false}, MapData{12, 1, 10, false},
                 MapData{-1, 3, 0, false}};
    const std::vector<NodeState> states = NodeStates(map, 10);
    ASSERT_EQ(states.size(), 10u);
    EXPECT_EQ(states[9], (NodeState{true, 3, 5400}));
    EXPECT_EQ(states[0], (NodeState{true, 2, 800}));
    EXPECT_FALSE(states[5].is_open);
}

TEST(MapNodes, TheAvatarStaysOnTheLastRealNodeAfterTheLastLevelIsWon) {
    const struct {
        Map progress;
        int nodes;
        int last;
        int avatar;
    } cases[] = {
        {Progress({0}), 30, 0, 0},
        {Progress({3, 2, 0}), 30, 2, 2},
        // All three levels of the collection won: the progress holds a fourth that has no node.
        {Progress({3, 3, 3, 0}), 3, 3, 2},
        {Map{}, 30, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastLevel(c.progress), c.last);
        EXPECT_EQ(AvatarLevel(c.progress, c.nodes), c.avatar) << c.progress.datas.size();
    }
}

TEST(MapNodes, LevelNumbersCountFromOneAndAreCentred) {
    EXPECT_EQ(LevelDigits(0), (std::vector<int>{1}));
    EXPECT_EQ(LevelDigits(9), (std::vector<int>{1, 0}));
    EXPECT_EQ(LevelDigits(199), (std::vector<int>{2, 0, 0}));
    // Two digits 0.3 apart: the first at -0.15, as if placed at 0 and 0.3 and moved left by 0.15.
    const std::vector<float> two = DigitOffsets(2, 0.3f);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0], -0.15f);
    EXPECT_FLOAT_EQ(two[1], 0.15f);
    EXPECT_EQ(DigitOffsets(1, 0.3f), (std::vector<float>{0.0f}));
}

TEST(MapLives, TheCountdownShowsSecondsWithTwoDigits) {
    using std::chrono::milliseconds;
    using std::chrono::minutes;
    using std::chrono::seconds;
    const struct {
        TimeSpan left;
        const char* text;
    } cases[] = {
        {minutes(4) + seconds(5), "4:05"},
        {minutes(27) + seconds(8), "27:08"},
        {minutes(30), "30:00"},
        {seconds(59) + milliseconds(1), "1:00"}, // part of a second still to wait counts
        {milliseconds(1), "0:01"},
        {TimeSpan{0}, "0:00"},
        {-seconds(5), "0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LivesTimerText(c.left), c.text);
    }
}

TEST(MapCoins, AThreeStarWinLaysOneCoinBesideItsNodeOnce) {
    const MapLayout layout({10, 40}, {{0, 2}, {2, 6}, {-2, 10}});
    Map map = Progress({3, 2, 3, 0});
    EXPECT_TRUE(DropMapCoins(map, layout, 30, 10));
    ASSERT_EQ(map.coins.size(), 2u);
    EXPECT_EQ(map.coins[0], (MapCoin{10, 1, 4})); // halfway from node 0 to node 1
    EXPECT_EQ(map.coins[1].count, 10);
    EXPECT_FLOAT_EQ(map.coins[1].y_pos, (10 + 42) * 0.5f); // node 2, then node 3 on the next copy
    EXPECT_TRUE(map.datas[0].coins_drop);
    EXPECT_FALSE(map.datas[1].coins_drop);
    EXPECT_TRUE(map.datas[2].coins_drop);

    // Seen again, or after the coin was picked up: nothing more.
    map.coins.clear();
    EXPECT_FALSE(DropMapCoins(map, layout, 30, 10));
    EXPECT_TRUE(map.coins.empty());

    // A level without a node on the map leaves no coin.
    Map beyond = Progress({3});
    EXPECT_FALSE(DropMapCoins(beyond, layout, 0, 10));
    EXPECT_TRUE(beyond.coins.empty());
}

TEST(MapStartBoosters, TicksAreTakenInOrderAndNeedABooster) {
    StartBoosterChoice choice;
    EXPECT_TRUE(choice.Toggle(1, true));  // cup ticked
    EXPECT_TRUE(choice.Toggle(1, true));  // and unticked
    EXPECT_TRUE(choice.Toggle(3, true));
    EXPECT_TRUE(choice.Toggle(2, true));
    EXPECT_FALSE(choice.Toggle(1, false)); // none left: stays unticked
    EXPECT_FALSE(choice.Toggle(4, true));
    EXPECT_FALSE(choice.Toggle(0, true));
    EXPECT_EQ(choice.Taken(), (std::vector<BoosterType>{BoosterType::level_teapot, BoosterType::level_cookie}));
    choice.Clear();
    EXPECT_TRUE(choice.Taken().empty());
    EXPECT_STREQ(StartBoosterChoice::KeyOf(StartBoosterChoice::TypeOf(1)), "GameLevelCup");
    EXPECT_STREQ(StartBoosterChoice::KeyOf(StartBoosterChoice::TypeOf(2)), "GameLevelTeapot");
    EXPECT_STREQ(StartBoosterChoice::KeyOf(StartBoosterChoice::TypeOf(3)), "GameLevelCookie");
}

TEST(MapLayoutTest, NodesRepeatWithEveryCopyOfTheBackground) {
    // The picture is 1080 x 3840 units drawn 10.8 x 38.4 world units large.
    const MapLayout layout =
        MapLayout::FromPicture({1080, 3840}, {10.8f, 38.4f}, {{540, 3840}, {1080, 1920}, {0, 0}});
    EXPECT_EQ(layout.NodePosition(0), Vec2(0, 0));
    EXPECT_EQ(layout.NodePosition(1), Vec2(5.4f, 19.2f));
    EXPECT_EQ(layout.NodePosition(2), Vec2(-5.4f, 38.4f));
    EXPECT_EQ(layout.NodePosition(4), Vec2(5.4f, 19.2f + 38.4f));
    EXPECT_EQ(layout.NodePosition(-3), layout.NodePosition(0));
    // 200 nodes, three a copy: the highest (index 199) is on copy 66, at 19.2 up it; 4 units of
    // lawn above it still fit in that copy.
    EXPECT_EQ(layout.TilesFor(200, 4), 67);
    EXPECT_EQ(layout.TilesFor(3, 4), 2); // node 2 sits on the top edge: another copy above it
    EXPECT_EQ(layout.TilesFor(0, 4), 1);
    EXPECT_EQ(MapLayout().NodePosition(5), Vec2(0, 0));
}

TEST(MapTaps, APressThatMovedBeyondTheSlopIsAScroll) {
    PressTracker press(28);
    press.Begin({100, 100});
    press.Move({110, 120});
    EXPECT_TRUE(press.End({105, 110})); // within 28 all along: a tap

    press.Begin({100, 100});
    press.Move({100, 160});
    EXPECT_FALSE(press.End({100, 100})); // went away and came back to the node: a scroll
    EXPECT_FALSE(press.End({100, 100})); // no press going on

    press.Begin({100, 100});
    EXPECT_FALSE(press.End({100, 140})); // the release itself is far
    press.Begin({0, 0});
    press.Cancel();
    EXPECT_FALSE(press.Pressed());
}

TEST(MapScrollTest, TheMapFollowsTheFingerWithinItsLimits) {
    MapScroll scroll({.min_y = 0, .max_y = 100});
    scroll.Place(50);
    scroll.Grab();
    scroll.Drag(9.6f, 1 / 30.0f); // the finger goes up by half of a 19.2-unit view
    EXPECT_FLOAT_EQ(scroll.Y(), 40.4f);
    scroll.Drag(-500, 1 / 30.0f);
    EXPECT_FLOAT_EQ(scroll.Y(), 100);
    scroll.Drag(500, 1 / 30.0f);
    EXPECT_FLOAT_EQ(scroll.Y(), 0);
    scroll.Place(-20);
    EXPECT_FLOAT_EQ(scroll.Y(), 0);

    // A map shorter than its view: the lower limit wins, whatever the drag.
    MapScroll short_map({.min_y = 9.6f, .max_y = 2});
    for (float dy : {-3.0f, 4.0f, 0.0f}) {
        short_map.Drag(dy, 1 / 30.0f);
        EXPECT_FLOAT_EQ(short_map.Y(), 9.6f);
    }
}

TEST(MapScrollTest, AFlickGlidesOnSlowsDownAndStopsAtTheEdge) {
    MapScroll scroll({.min_y = 0, .max_y = 100, .glide_damping = 4});
    scroll.Place(50);
    scroll.Grab();
    for (int i = 0; i < 3; ++i) {
        scroll.Drag(-0.5f, 1 / 30.0f); // finger down: the camera goes up 15 units a second
    }
    scroll.Release();
    ASSERT_TRUE(scroll.Gliding());
    const float lifted = scroll.Y();
    scroll.Glide(1 / 30.0f);
    const float first_step = scroll.Y() - lifted;
    EXPECT_GT(first_step, 0.3f);
    for (int i = 0; i < 10; ++i) {
        scroll.Glide(1 / 30.0f);
    }
    const float before = scroll.Y();
    scroll.Glide(1 / 30.0f);
    EXPECT_LT(scroll.Y() - before, first_step); // slower now
    for (int i = 0; i < 300; ++i) {
        scroll.Glide(1 / 30.0f);
    }
    EXPECT_FALSE(scroll.Gliding());
    EXPECT_LT(scroll.Y(), 100);

    // A new press stops the glide at once; a slow release does not glide at all.
    scroll.Place(10);
    scroll.Grab();
    scroll.Drag(-2, 1 / 30.0f);
    scroll.Release();
    EXPECT_TRUE(scroll.Gliding());
    scroll.Grab();
    EXPECT_FALSE(scroll.Gliding());
    scroll.Drag(-0.001f, 1);
    scroll.Release();
    EXPECT_FALSE(scroll.Gliding());

    // A glide into the top edge stops there.
    scroll.Place(99);
    scroll.Grab();
    scroll.Drag(-1, 1 / 30.0f);
    scroll.Release();
    for (int i = 0; i < 30; ++i) {
        scroll.Glide(1 / 30.0f);
    }
    EXPECT_FLOAT_EQ(scroll.Y(), 100);
    EXPECT_FALSE(scroll.Gliding());
}

TEST(MapAvatarWalk, TwentyFiveMovesOverASecondLandingOnTheNode) {
    AvatarWalk walk(25, 1.0f);
    walk.Start({0, 0}, {3, 4});
    int frames = 0;
    int arrivals = 0;
    Vec2 last = walk.Position();
    while (walk.Walking() && frames < 200) {
        arrivals += walk.Advance(1 / 30.0f) ? 1 : 0;
        // At most one move a frame: never more than a 25th of the way.
        EXPECT_LE(Distance(walk.Position(), last), 5.0f / 25 + 1e-4f);
        last = walk.Position();
        ++frames;
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(walk.MovesDone(), 25);
    EXPECT_EQ(walk.Position(), Vec2(3, 4));
    // A move every 0.04 s at 30 frames a second: about one second.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    EXPECT_FALSE(walk.Advance(1 / 30.0f));
}


TEST(MapEventRules, OfferKeysNameTheirLevelAndOtherLevelsHaveNone) {
    const std::vector<int32_t> levels{14, 29, 50, 71};
    EXPECT_EQ(OfferKey(levels, 14), "offer14");
    EXPECT_EQ(OfferKey(levels, 50), "offer50");
    EXPECT_EQ(OfferKey(levels, 71), "offer71") << "a collection that grows adds offer levels to the scene";
    EXPECT_EQ(OfferKey(levels, 15), "");
    EXPECT_EQ(OfferKey(levels, -1), "");
}

TEST(MapEventRules, ShownMapDialoguesAreOneBitPerRow) {
    int32_t shown = 0;
    shown = WithMapDialogShown(shown, 2);
    shown = WithMapDialogShown(shown, 30);
    EXPECT_TRUE(MapDialogShown(shown, 2));
    EXPECT_TRUE(MapDialogShown(shown, 30));
    EXPECT_FALSE(MapDialogShown(shown, 0));
    EXPECT_FALSE(MapDialogShown(shown, 3));
    EXPECT_GE(shown, 0) << "stored as a non-negative number";
    EXPECT_EQ(WithMapDialogShown(shown, kMapDialogRows), shown) << "rows beyond the store change nothing";
}

} // namespace
} // namespace teatime
