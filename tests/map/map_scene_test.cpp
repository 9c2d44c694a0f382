// The shipped map scene, headless, after the shipped lobby: nodes for the whole collection shown as
// the progress has them, taps against drags, coins, the lives panel, the level window with its start
// boosters, the avatar's walk and the camera.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "map/map_camera.h"
#include "map/map_character.h"
#include "map/map_coin.h"
#include "map/map_main.h"
#include "map/map_unit.h"
#include "platform/files/resource_loader.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "progress/map_progress_file.h"
#include "shop/get_money_effect.h"
#include "shop/shop.h"
#include "progress/progress_world.h"

namespace teatime::testing {
namespace {

// Builds progress with one entry per star count, numbered from level 0, with 1000 points a star.
// Won({3, 2, 0}) has levels 0 and 1 won and level 2 open. Each entry starts with `coins_drop`
// false, so one with three stars is still owed its map coin when the map opens.
Map Won(std::initializer_list<int> stars) {
    Map map;
    int level = 0;
    for (int s : stars) {
        map.datas.push_back(MapData{level++, s, s * 1000, false});
    }
    return map;
}

// Plays the shipped scenes headless. Open writes the progress and preferences, runs the lobby and
// loads the map on top of it; a test then acts through pointer, touch and button helpers and reads
// the result from the map's `state`, the scene's objects, the stored preferences and the save
// file. The shop comes from the lobby and is still there in the map scene.
class ShippedMap : public ::testing::Test {
  protected:
    // In milliseconds: 240 minutes, or 14,400,000.
    static constexpr int32_t kWoodBoxPeriodMs = 240 * 60 * 1000;
    // Each dialogue row has one bit. This sets all 31 bits below the sign bit, so no row is left
    // to show and the number stays non-negative.
    static constexpr int32_t kAllMapDialogsShown = 0x7fffffff;

    // Opens the map on `progress` with these preferences, after the lobby; `with_shop`: with the
    // lobby's shop.
    void Open(const Map& progress, std::map<std::string, int32_t> prefs = {}, bool with_shop = true) {
        // The save and the preferences have to be in place before game.Run(), because the run
        // starts from them.
        ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", progress, nullptr));
        // `emplace` leaves a key alone that is already there, so whatever the test passed in
        // `prefs` wins over the defaults here.
        prefs.emplace("FirstSesion", 1);
        // Unless a test says otherwise, the map's events come down to the level window: the wood box
        // was opened a moment ago and every map dialogue has been shown.
        prefs.emplace("wood_boxes", kWoodBoxPeriodMs);
        prefs.emplace("MapDialog", kAllMapDialogsShown);
        game.Seed(prefs);
        // The loader is handed over through this hook because game.Run() loads the lobby scene
        // itself, which leaves no later moment to provide it.
        game.before_load = [this](Engine& engine) { engine.Provide(&resources); };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        game.Run();
        // Runs when the lobby has loaded the level collection but the map has not yet built its
        // nodes from it, so a test can shorten the collection or change a level. An empty
        // std::function throws when called, hence the check.
        if (before_map) {
            before_map(game.manager());
        }
        if (!with_shop) {
            engine().Destroy(&Shop().Object());
            game.world->RunFrames(1);
        }
        game.world->LoadSceneFile("map", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "map.json");
        game.world->RunFrames(2);
        // Sounds from the lobby and from building the map are dropped, so Played counts only what
        // the test itself causes.
        backend().ClearPlayedSounds();
    }

    Engine& engine() { return game.world->engine; }
    HeadlessBackend& backend() { return game.world->backend; }
    map_main& map() { return *engine().FindObjectOfType<map_main>(); }
    // Needs a living shop: the found pointer is dereferenced unchecked, so neither this nor
    // LivesWindowOpen may be used after Open with `with_shop` false.
    shop& Shop() { return *engine().FindObjectOfType<shop>(true); }
    bool LivesWindowOpen() { return Shop().lifes_shoop_window && Shop().lifes_shoop_window->ActiveInHierarchy(); }
    // The booster the shop's purchase window offers, closing it; money when none is offered.
    BoosterType Offered() {
        // `offered` refers to the shop's own state, so the type is copied out before the window is
        // closed.
        const auto& offered = Shop().Rules().Offered();
        const BoosterType type = offered ? offered->type : BoosterType::money;
        Shop().CloseBuyBooster();
        game.world->RunSeconds(0.5);
        return type;
    }
    // The `true` lets the search find switched-off objects too, which the tests need in order to
    // check that something is hidden.
    SceneObject* Find(const std::string& path) { return engine().Find(path, true); }
    // Nodes are named by level index, so Node(0) is the one that shows the number 1. The check is
    // an EXPECT because gtest's ASSERT macros only work in functions that return void.
    SceneObject& Node(int i) {
        SceneObject* node = Find("map/level_" + std::to_string(i));
        EXPECT_NE(node, nullptr) << i;
        return *node;
    }
    // Holds only for the camera's present position: work it out again after the map has scrolled.
    Vec2 OnScreen(const SceneObject& o) { return game.world->WorldToScreen(o.GetTransform().WorldPosition()); }
    float CameraY() { return engine().MainCamera()->Object().GetTransform().local_position.y; }
    // The children of a node that are shown, by name.
    std::string Look(int i) {
        std::string shown;
        // The names are joined in this order, so a node showing two looks at once gives something
        // like "open1" and fails the comparison with a single name.
        for (const char* look : {"close", "open", "1", "2", "3"}) {
            if (Node(i).FindChild(look, true)->ActiveSelf()) {
                shown += look;
            }
        }
        return shown;
    }
    // Returns the sprite names in child order, which is the reading order of the number. Numbers
    // on nodes are drawn with SpriteRenderer and the one in the level window with UiImage, so both
    // are tried.
    std::vector<std::string> Digits(SceneObject& root) {
        std::vector<std::string> out;
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            SceneObject* d = root.Child(i);
            // A destroyed digit can still be listed among the children for a while; counting it
            // would mix the old number with the new one.
            if (d->IsDestroyed()) {
                continue;
            }
            if (auto* s = d->GetComponent<SpriteRenderer>()) {
                out.push_back(s->sprite);
            } else if (auto* image = d->GetComponent<UiImage>()) {
                out.push_back(image->sprite);
            }
        }
        return out;
    }
    // The pointer goes down at `from`, moves to `to` in a few frames and lifts there.
    void Drag(Vec2 from, Vec2 to, int steps = 4) {
        backend().MouseDown(from);
        game.world->RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            // With four steps the pointer stops at 25, 50, 75 and 100 percent of the way. Without
            // the casts the integer division would give 0 until the last step, and the drag would
            // become one jump.
            backend().MouseMove(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            game.world->RunFrames(1);
        }
        backend().MouseUp(to);
        game.world->RunFrames(2);
    }
    // A drag with no distance: the pointer goes through the same down, move and up, but never
    // leaves its place, so the map takes it as a tap.
    void Tap(Vec2 at) { Drag(at, at, 1); }
    // Expects the level window to be open, as it is after Open when the map's events came down to
    // it. Afterwards the map is idle and takes taps.
    void CloseWindow() {
        game.world->RunSeconds(0.4); // the opening clip has ended
        game.world->ClickUi(*Find("canvas/level_info/window/close"));
        game.world->RunFrames(10);
    }
    // Counts the plays of one clip since the sounds were last cleared.
    int Played(const std::string& clip) {
        int n = 0;
        for (const PlayedSound& s : backend().PlayedSounds()) {
            n += s.clip == clip ? 1 : 0;
        }
        return n;
    }
    std::string Text(const std::string& path) { return Find(path)->GetComponent<UiText>()->text; }
    // Reads the whole log afresh at each call, so it includes events written since the last one.
    // The tests look for an event's name anywhere in it.
    std::string AnalyticsLog() {
        std::ifstream in(game.folder / "analytics.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Declared before `game` and therefore destroyed after it: the engine inside `game` is given a
    // pointer to this loader.
    files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
    ProgressGame game;
    std::function<void(loading_manager&)> before_map;
};

constexpr const char* kButton = "sounds/button_sound";

TEST_F(ShippedMap, FirstRunOpensLevelOneAndItsWindowAndLocksTheRest) {
    Open(Won({0}));
    const int nodes = static_cast<int>(game.manager().all_levels.levels.size());
    // Makes sure that the loop over closed nodes below has something to check.
    ASSERT_GT(nodes, 20);
    EXPECT_EQ(static_cast<int>(engine().FindObjectsOfType<map_unit>(true).size()), nodes);
    EXPECT_EQ(Look(0), "open");
    EXPECT_EQ(Digits(*Node(0).FindChild("number", true)), (std::vector<std::string>{"ui/digit_1"}));
    for (int i = 1; i < nodes; ++i) {
        EXPECT_EQ(Look(i), "close") << i;
        EXPECT_EQ(Node(i).FindChild("number", true)->ChildCount(), 0u) << i;
    }
    // "MapPoint" is written as 0, the avatar stands at once and the event check opens level 1.
    EXPECT_EQ(game.store().Get("MapPoint", -1), 0);
    EXPECT_EQ(map().state, "wait_level_info");
    EXPECT_EQ(map().level_for_load, 0);
    EXPECT_TRUE(Find("canvas/level_info")->ActiveSelf());
    EXPECT_TRUE(Find("canvas/level_info/window/stars/0")->ActiveSelf());
    // The camera starts at the avatar, which stands on its node.
    const Vec2 pin = Find("map_character/character_root")->GetTransform().WorldPosition();
    EXPECT_NEAR(pin.x, Node(0).GetTransform().WorldPosition().x, 0.01f);
    // The first node lies so low that following it would show what is below the map, so the camera
    // is held at its lower limit.
    EXPECT_NEAR(CameraY(), engine().FindObjectOfType<map_camera>()->min_y, 0.01f);
}

TEST_F(ShippedMap, WonNodesShowTheirStarsAndTwoDigitNumbers) {
    // "MapPoint" is the level the avatar last stood on. Given as the open level, 10, it leaves the
    // avatar nowhere to walk, and the map is ready at once.
    Open(Won({3, 2, 1, 3, 3, 3, 3, 3, 3, 3, 0}), {{"MapPoint", 10}});
    EXPECT_EQ(Look(9), "3");
    EXPECT_EQ(Look(1), "2");
    EXPECT_EQ(Look(2), "1");
    EXPECT_EQ(Look(10), "open");
    EXPECT_EQ(Look(11), "close");
    SceneObject& number = *Node(9).FindChild("number", true);
    EXPECT_EQ(Digits(number), (std::vector<std::string>{"ui/digit_1", "ui/digit_0"}));
    // Digits are 0.3 apart and centred on the node, so two of them lie half that distance to
    // either side.
    EXPECT_FLOAT_EQ(number.Child(0)->GetTransform().local_position.x, -0.15f);
    EXPECT_FLOAT_EQ(number.Child(1)->GetTransform().local_position.x, 0.15f);
}

TEST_F(ShippedMap, ATapOpensAWonLevelButPressAndReleaseOnDifferentNodesOrADragDoNot) {
    Open(Won({3, 2, 3, 0}), {{"MapPoint", 3}});
    CloseWindow();
    ASSERT_EQ(map().state, "wait_input");

    // Pressed on node 1, released on node 2: nothing opens.
    Drag(OnScreen(Node(1)), OnScreen(Node(2)), 1);
    EXPECT_EQ(map().state, "wait_input");
    // Pressed on empty lawn and released there.
    Tap({40, 1000});
    EXPECT_EQ(map().state, "wait_input");

    // A drag that leaves node 1 and comes back to it opens nothing.
    const Vec2 at = OnScreen(Node(1));
    backend().MouseDown(at);
    game.world->RunFrames(1);
    // 200 pixels is well beyond the slop. Once the press has gone that far it stays a scroll, even
    // though it is released exactly where it began.
    backend().MouseMove(at + Vec2(0, 200));
    game.world->RunFrames(1);
    backend().MouseMove(at);
    game.world->RunFrames(1);
    backend().MouseUp(at);
    game.world->RunFrames(2);
    EXPECT_EQ(map().state, "wait_input");
    // Gives the map time to come to rest after the drag; the node's place on the screen is then
    // worked out again.
    game.world->RunSeconds(1);

    // A tap that wobbles less than the slop opens the node's window with its stars.
    const Vec2 now = OnScreen(Node(1));
    backend().MouseDown(now);
    game.world->RunFrames(1);
    // The pointer ends about 6.4 pixels from where it went down.
    backend().MouseMove(now + Vec2(4, 5));
    game.world->RunFrames(1);
    backend().MouseUp(now + Vec2(4, 5));
    game.world->RunFrames(2);
    EXPECT_EQ(map().state, "wait_level_info");
    EXPECT_EQ(map().level_for_load, 1);
    EXPECT_TRUE(Find("canvas/level_info/window/stars/2")->ActiveSelf());
    EXPECT_FALSE(Find("canvas/level_info/window/stars/3")->ActiveSelf());
    EXPECT_GE(Played(kButton), 1);
}

TEST_F(ShippedMap, AClosedNodePlaysTheButtonSoundWithLivesAndOpensTheLivesWindowWithout) {
    Open(Won({3, 0}), {{"MapPoint", 1}});
    CloseWindow();
    // CloseWindow has clicked a button of its own, whose sound must not count towards the single
    // one expected from the tap.
    backend().ClearPlayedSounds();
    Tap(OnScreen(Node(3)));
    EXPECT_EQ(map().state, "wait_input");
    EXPECT_EQ(Played(kButton), 1);
    EXPECT_FALSE(LivesWindowOpen());

    // Changed in the running game, not in the preferences: the map has to look at the lives at the
    // moment of the tap.
    game.manager().p_data.lifes = 0;
    Tap(OnScreen(Node(3)));
    EXPECT_TRUE(LivesWindowOpen());
    EXPECT_EQ(map().state, "lifes_shop");
    EXPECT_NE(AnalyticsLog().find("1M_OLS"), std::string::npos) << AnalyticsLog();
    // The shop's window closing hands the map back its taps a moment later.
    Shop().CloseLifesShop();
    game.world->RunSeconds(0.5);
    EXPECT_EQ(map().state, "wait_input");
}

TEST_F(ShippedMap, TheShopButtonOpensTheCoinShopAndItsClosingGivesTheMapBackItsTaps) {
    Open(Won({3, 0}), {{"MapPoint", 1}});
    CloseWindow();
    EXPECT_TRUE(Shop().money_panel->ActiveInHierarchy());
    game.world->ClickUi(*Find("canvas/main/shop"));
    EXPECT_EQ(map().state, "shop");
    EXPECT_TRUE(Shop().curency_shop_window->ActiveInHierarchy());
    Tap(OnScreen(Node(0))); // under the shop's window the map takes no taps
    EXPECT_EQ(map().state, "shop");
    Shop().CloseCurensyShop();
    game.world->RunSeconds(0.5);
    EXPECT_EQ(map().state, "wait_input");
}

TEST_F(ShippedMap, WithoutAShopATapWithoutLivesLeavesTheMapTakingTaps) {
    // Two keys that differ only in their first letter: "Lifes" is the number of lives and "lifes"
    // the milliseconds until the next one. With 600,000, ten minutes, no life can arrive during
    // the test.
    Open(Won({3, 0}), {{"MapPoint", 1}, {"Lifes", 0}, {"lifes", 600'000}}, false);
    // The event check asked for the lives window, and there is none.
    EXPECT_EQ(map().state, "wait_input");
    EXPECT_FALSE(Find("canvas/level_info")->ActiveSelf());
}

TEST_F(ShippedMap, ACoinIsPickedUpOnceAndLeavesTheSavedProgress) {
    Map progress = Won({3, 3, 0});
    progress.coins = {MapCoin{25, 2.5f, 12.0f}, MapCoin{7, -2.0f, 3.0f}};
    // Both wins are marked as having had their coin. Otherwise the map would lay two more on
    // opening, and the count of two below would be wrong.
    progress.datas[0].coins_drop = true;
    progress.datas[1].coins_drop = true;
    Open(progress, {{"MapPoint", 2}});
    CloseWindow();
    std::vector<map_coin*> coins = engine().FindObjectsOfType<map_coin>();
    ASSERT_EQ(coins.size(), 2u);
    const int32_t money = game.manager().p_data.money;
    SceneObject& second = coins[1]->Object();
    EXPECT_EQ(second.GetTransform().WorldPosition(), Vec2(-2.0f, 3.0f));
    // Taken before the tap, because picking the coin up destroys its object, and the same spot is
    // tapped again at the end.
    const Vec2 at = OnScreen(second);
    Tap(at);
    EXPECT_EQ(game.manager().p_data.money, money + 7);
    EXPECT_EQ(engine().FindObjectsOfType<map_coin>().size(), 1u);
    // The file is read straight after the tap: the coin must leave the save at once, or it could
    // be collected again on the next visit.
    EXPECT_EQ(LoadMapProgress(game.folder / "save.sav").coins, (std::vector<MapCoin>{MapCoin{25, 2.5f, 12.0f}}));
    EXPECT_EQ(Played("sounds/coin"), 1);
    // A coin flies from where it lay to the balance, and is gone when it arrives.
    EXPECT_EQ(engine().FindObjectsOfType<get_money_effect>().size(), 1u);
    game.world->RunSeconds(1.5);
    EXPECT_TRUE(engine().FindObjectsOfType<get_money_effect>().empty());
    Tap(at);
    EXPECT_EQ(game.manager().p_data.money, money + 7);
}

TEST_F(ShippedMap, AFirstThreeStarWinLaysACoinThatIsSavedAndNotLaidAgain) {
    // Only level 1 has three stars, so one coin is expected, and level 0 with its two stars must
    // stay unmarked.
    Open(Won({2, 3, 0}), {{"MapPoint", 2}});
    const Map saved = LoadMapProgress(game.folder / "save.sav");
    ASSERT_EQ(saved.coins.size(), 1u);
    EXPECT_TRUE(saved.datas[1].coins_drop);
    EXPECT_FALSE(saved.datas[0].coins_drop);
    const Vec2 beside = map().Layout().CoinPosition(1);
    EXPECT_EQ(Vec2(saved.coins[0].x_pos, saved.coins[0].y_pos), beside);
    EXPECT_EQ(engine().FindObjectsOfType<map_coin>().size(), 1u);

    // The next visit finds the coin where it was and lays no other.
    game.Run();
    game.world->LoadSceneFile("map", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "map.json");
    game.world->RunFrames(2);
    EXPECT_EQ(LoadMapProgress(game.folder / "save.sav").coins.size(), 1u);
}

TEST_F(ShippedMap, TheLivesPanelShowsCountAndTimeToTheNextLife) {
    // 27 minutes and 8 seconds are 1,628,000 ms. Three seconds later the panel must read 27:05.
    Open(Won({0}), {{"Lifes", 3}, {"lifes", (27 * 60 + 8) * 1000}, {"ElapsedTime", 10'000'000}});
    EXPECT_EQ(Text("canvas/main/lifes_panel/ico/count"), "3");
    EXPECT_EQ(Text("canvas/main/lifes_panel/time"), "27:08");
    game.world->RunSeconds(3.0);
    EXPECT_EQ(Text("canvas/main/lifes_panel/time"), "27:05");
}

TEST_F(ShippedMap, FullLivesShowTheWordForFull) {
    Open(Won({0}));
    EXPECT_EQ(Text("canvas/main/lifes_panel/ico/count"), "5");
    EXPECT_EQ(Text("canvas/main/lifes_panel/time"), "Full");
}

TEST_F(ShippedMap, TheLevelWindowOfAHardLevelShowsItsStarsMarkAndNumber) {
    // The mark is set by the test, so it does not depend on which shipped levels are hard. Index
    // 11 is the level shown as 12.
    before_map = [](loading_manager& lm) { lm.all_levels.levels[11].hard_level = true; };
    Open(Won({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 0}), {{"MapPoint", 12}});
    CloseWindow();
    map().OpenLevelInfo(11, 2, 0);
    game.world->RunFrames(1);
    EXPECT_TRUE(Find("canvas/level_info/window/stars/2")->ActiveSelf());
    EXPECT_FALSE(Find("canvas/level_info/window/stars/0")->ActiveSelf());
    EXPECT_TRUE(Find("canvas/level_info/window/is_hard")->ActiveSelf());
    SceneObject& number = *Find("canvas/level_info/window/header/number");
    EXPECT_EQ(Digits(number), (std::vector<std::string>{"ui/digit_1", "ui/digit_2"}));
    // The start boosters are numbered from 1: cup, teapot, cookie.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(map().BoosterTicked(i));
    }
    EXPECT_FALSE(Find("canvas/level_info/window/level_boosters/cup/checkmark")->ActiveSelf());
    // A booster shows either its count or its checkmark, never both, so the two are checked as a
    // pair.
    EXPECT_TRUE(Find("canvas/level_info/window/level_boosters/cup/count")->ActiveSelf());

    // Opened again without closing: only the new number.
    map().OpenLevelInfo(2, 3, 0);
    game.world->RunFrames(1);
    EXPECT_EQ(Digits(number), (std::vector<std::string>{"ui/digit_3"}));
    EXPECT_FALSE(Find("canvas/level_info/window/is_hard")->ActiveSelf());
    // Closed: the digits go, and the window with its closing clip.
    CloseWindow();
    // Counts the children themselves, unlike Digits: after the frames run by CloseWindow no
    // destroyed digit may be left in the list.
    EXPECT_EQ(number.ChildCount(), 0u);
    EXPECT_FALSE(Find("canvas/level_info")->ActiveSelf());
}

TEST_F(ShippedMap, PlayTakesOnlyTheTickedBoostersAndLoadsTheLevelOnce) {
    Open(Won({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 0}),
         {{"MapPoint", 12}, {"LevelCups", 2}, {"LevelTeapots", 2}, {"LevelCookies", 0}});
    CloseWindow();
    // Ticking must not spend anything, so the stock is compared with this copy both before and
    // after play is pressed.
    const PlayerData before = game.manager().p_data;
    map().OpenLevelInfo(11, 2, 0);
    game.world->RunSeconds(0.4);
    const std::string boosters = "canvas/level_info/window/level_boosters/";
    game.world->ClickUi(*Find(boosters + "cup"));
    EXPECT_TRUE(Find(boosters + "cup/checkmark")->ActiveSelf());
    EXPECT_FALSE(Find(boosters + "cup/count")->ActiveSelf());
    // The second click takes the tick off again, so the cup must be neither spent nor passed on to
    // the level.
    game.world->ClickUi(*Find(boosters + "cup"));
    EXPECT_FALSE(Find(boosters + "cup/checkmark")->ActiveSelf());
    EXPECT_TRUE(Find(boosters + "cup/count")->ActiveSelf());
    game.world->ClickUi(*Find(boosters + "teapot"));
    // No cookie: the shop's purchase window is asked for and the cookie stays unticked.
    game.world->ClickUi(*Find(boosters + "cookie"));
    EXPECT_FALSE(map().BoosterTicked(3));
    EXPECT_EQ(Offered(), BoosterType::level_cookie);
    EXPECT_NE(AnalyticsLog().find("12M_TLB_3"), std::string::npos) << AnalyticsLog();
    EXPECT_EQ(game.manager().p_data.level_teapots, before.level_teapots); // nothing spent yet

    game.world->ClickUi(*Find("canvas/level_info/window/play"));
    EXPECT_EQ(map().state, "load_level");
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(Shop().money_panel->FindChild("panel", true)->ActiveInHierarchy()); // hidden for the level
    // A second press while the level is already loading must not take another teapot, so the stock
    // below is one less, not two.
    map().LoadLevel(); // pressed again
    EXPECT_EQ(game.manager().p_data.level_teapots, before.level_teapots - 1);
    EXPECT_EQ(game.manager().p_data.level_cups, before.level_cups);
    EXPECT_EQ(game.store().Get("GameLevelTeapot", 0), 1);
    // A booster that was not taken must have no key at all; a stored 0 would fail here.
    EXPECT_FALSE(game.store().Has("GameLevelCup"));
    EXPECT_FALSE(game.store().Has("GameLevelCookie"));
    EXPECT_EQ(game.store().Get("LevelForLoad", -1), 11);
    // By now 1.5 seconds have passed since play was pressed, so the map is still the scene. The
    // next 0.7 make it 2.2, past the curtain's two seconds.
    game.world->RunSeconds(1.0);
    EXPECT_EQ(engine().SceneName(), "map"); // behind the curtain for two seconds
    game.world->RunSeconds(0.7);
    EXPECT_EQ(engine().SceneName(), "game");
}

TEST_F(ShippedMap, ClosingWithoutPlayingTakesNothingAndTheNextOpeningStartsUnticked) {
    Open(Won({3, 0}), {{"MapPoint", 1}});
    const std::string cup = "canvas/level_info/window/level_boosters/cup";
    game.world->ClickUi(*Find(cup));
    EXPECT_TRUE(map().BoosterTicked(1));
    CloseWindow();
    map().OpenLevelInfo(1, 0, 0);
    game.world->RunSeconds(0.4);
    EXPECT_FALSE(map().BoosterTicked(1));
    EXPECT_FALSE(Find(cup + "/checkmark")->ActiveSelf());
    // A tick lives in the map only and is not written to the store until play is pressed.
    EXPECT_FALSE(game.store().Has("GameLevelCup"));
}

TEST_F(ShippedMap, TheInLevelBoosterButtonsAskTheShop) {
    Open(Won({3, 0}), {{"MapPoint", 1}});
    game.world->RunSeconds(0.4);
    // Pairs each button's object name with the booster type the shop must offer. The cookie here
    // is `BoosterType::cookie`, not the `level_cookie` of the start boosters.
    const std::pair<const char*, BoosterType> buttons[] = {{"hammer", BoosterType::hammer},
                                                           {"unstep", BoosterType::unstep},
                                                           {"cookie", BoosterType::cookie},
                                                           {"mix", BoosterType::max}};
    for (const auto& [name, type] : buttons) {
        // Offered closes the purchase window again, which frees the level window for the next
        // button.
        game.world->ClickUi(*Find(std::string("canvas/level_info/window/buy_boosters/") + name));
        EXPECT_EQ(Offered(), type) << name;
    }
    EXPECT_NE(AnalyticsLog().find("1M_BLB_4"), std::string::npos);
}

TEST_F(ShippedMap, AfterAWinTheAvatarWalksToTheNewNodeWithTheCameraAndThenTheEventsRun) {
    // The avatar last stood on level 3 and level 4 is now open; this difference is what makes it
    // walk.
    Open(Won({3, 3, 3, 2, 0}), {{"MapPoint", 3}});
    map_character& avatar = *engine().FindObjectOfType<map_character>();
    SceneObject& pin = *Find("map_character/character_root");
    const Vec2 from = Node(3).GetTransform().WorldPosition();
    const Vec2 to = Node(4).GetTransform().WorldPosition();
    EXPECT_TRUE(avatar.Walking());
    EXPECT_EQ(map().state, "wait");
    // Written when the walk begins, not when it ends, so a visit that is cut short does not bring
    // the same walk again.
    EXPECT_EQ(game.store().Get("MapPoint", -1), 4);
    EXPECT_EQ(Find("map_character/cur_level_indicator")->GetTransform().WorldPosition(), to);
    EXPECT_LT(Distance(pin.GetTransform().WorldPosition(), from), 0.6f);

    // No taps while it walks.
    Tap(OnScreen(Node(1)));
    EXPECT_NE(map().state, "wait_level_info");
    ASSERT_TRUE(game.world->RunUntil([&] { return !avatar.Walking(); }, 60));
    EXPECT_LT(Distance(pin.GetTransform().WorldPosition(), to), 0.6f);
    // Clamped because the camera follows the avatar only within its limits, so near an edge of the
    // map it does not centre on the node.
    EXPECT_NEAR(CameraY(), engine().FindObjectOfType<map_camera>()->Scroll().Clamp(to.y), 0.01f);
    EXPECT_EQ(map().state, "wait_level_info");
    EXPECT_EQ(map().level_for_load, 4);

    // A return after a loss: no walk.
    game.Run();
    game.world->LoadSceneFile("map", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "map.json");
    game.world->RunFrames(2);
    EXPECT_FALSE(engine().FindObjectOfType<map_character>()->Walking());
}

TEST_F(ShippedMap, AfterTheLastLevelIsWonThereIsNoNodeNorWindowForTheOneAfter) {
    // With only three levels left in the collection, the open fourth entry of the progress has no
    // level and no node.
    before_map = [](loading_manager& lm) { lm.all_levels.levels.resize(3); };
    Open(Won({3, 3, 3, 0}), {{"MapPoint", 2}});
    EXPECT_EQ(engine().FindObjectsOfType<map_unit>(true).size(), 3u);
    EXPECT_EQ(Find("map/level_3"), nullptr);
    EXPECT_EQ(map().state, "wait_input");
    EXPECT_FALSE(Find("canvas/level_info")->ActiveSelf());
    // Stays at the last real node, although the last entry of the progress is level 3.
    EXPECT_EQ(game.store().Get("MapPoint", -1), 2);
    const Vec2 pin = Find("map_character/character_root")->GetTransform().WorldPosition();
    EXPECT_NEAR(pin.x, Node(2).GetTransform().WorldPosition().x, 0.01f);
    // A direct request for a level beyond the collection must be ignored and leave the map idle.
    map().OpenLevelInfo(3, 0, 0);
    EXPECT_EQ(map().state, "wait_input");
}

TEST_F(ShippedMap, TheCameraScrollsOnlyWhileTheMapWaitsAndStaysOnTheMap) {
    Open(Won({3, 3, 0}), {{"MapPoint", 2}});
    map_camera& camera = *engine().FindObjectOfType<map_camera>();
    const ScreenSize screen = engine().GetScreenSize();
    const Vec2 middle(static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2);
    // Under the open level window the map does not move.
    const float start = CameraY();
    Drag(middle, middle + Vec2(0, 400));
    EXPECT_FLOAT_EQ(CameraY(), start);
    CloseWindow();

    // The finger down by half the screen: the camera up by half the view (the map follows the finger).
    const float half_view = engine().MainCamera()->orthographic_size;
    // Done by hand and not with Drag, because the camera has to be read while the finger is still
    // down: lifting it starts the glide. Four moves of 240 pixels make 960, half the height of a
    // 1920-pixel screen, so the camera rises by half of the view, which is `half_view`.
    backend().MouseDown(middle - Vec2(0, 480));
    game.world->RunFrames(1);
    for (int i = 1; i <= 4; ++i) {
        backend().MouseMove(middle - Vec2(0, 480) + Vec2(0, 240.0f * static_cast<float>(i)));
        game.world->RunFrames(1);
    }
    EXPECT_NEAR(CameraY(), start + half_view, 0.01f);
    // Lifted while moving fast: the map glides on, slows down and stops.
    backend().MouseUp(middle + Vec2(0, 480));
    game.world->RunFrames(2);
    const float lifted = CameraY();
    EXPECT_GT(lifted, start + half_view + 0.5f);
    game.world->RunSeconds(3);
    const float rested = CameraY();
    // Reading the same height again after more frames proves that the glide has ended and is not
    // merely slow.
    game.world->RunFrames(5);
    EXPECT_FLOAT_EQ(CameraY(), rested);
    EXPECT_GT(rested, lifted);

    // Each drag covers 1600 pixels. The number of rounds only has to be more than enough, since
    // the camera stops at its limit whatever is left over.
    for (int i = 0; i < 60; ++i) {
        Drag(middle - Vec2(0, 800), middle + Vec2(0, 800)); // far up the map
    }
    game.world->RunSeconds(2);
    EXPECT_FLOAT_EQ(CameraY(), camera.max_y);
    for (int i = 0; i < 60; ++i) {
        Drag(middle + Vec2(0, 800), middle - Vec2(0, 800)); // and back down
    }
    game.world->RunSeconds(2);
    EXPECT_FLOAT_EQ(CameraY(), camera.min_y);
    EXPECT_FLOAT_EQ(engine().MainCamera()->Object().GetTransform().local_position.x, 0);
    // The top of the map is at the top of the view.
    const float map_top = map().Layout().Tile().y *
                          static_cast<float>(map().Layout().TilesFor(map().NodeCount(), map().top_margin));
    // `max_y` is where the middle of the view stops, so the view's upper edge is `half_view` above
    // it.
    EXPECT_NEAR(camera.max_y + half_view, map_top, 0.01f);
}

TEST_F(ShippedMap, OnlyThePiecesNearTheViewAreSwitchedOn) {
    Open(Won({3, 3, 0}), {{"MapPoint", 2}});
    CloseWindow();
    const int last = map().NodeCount() - 1;
    // Tiles are numbered from 0 at the bottom, so the highest is one less than their number.
    const std::string top_tile =
        "map/tile_" + std::to_string(map().Layout().TilesFor(map().NodeCount(), map().top_margin) - 1);
    // With a single tile the top one would also be the one in view, and the check that it is
    // switched off could not hold.
    ASSERT_NE(top_tile, "map/tile_0") << "the map is one tile high";
    EXPECT_TRUE(Node(0).ActiveSelf());
    EXPECT_FALSE(Node(last).ActiveSelf());
    EXPECT_FALSE(Find(top_tile)->ActiveSelf());
    const ScreenSize screen = engine().GetScreenSize();
    const Vec2 middle(static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2);
    for (int i = 0; i < 60; ++i) {
        Drag(middle - Vec2(0, 800), middle + Vec2(0, 800));
    }
    game.world->RunSeconds(2);
    EXPECT_TRUE(Node(last).ActiveSelf());
    EXPECT_TRUE(Find(top_tile)->ActiveSelf());
    EXPECT_FALSE(Node(0).ActiveSelf());
    // A node that is switched off still stands for its level: the event check finds the frontier.
    EXPECT_EQ(map().GetLastLevelCollider(), &Node(2));
}

TEST_F(ShippedMap, TouchesTapAndScrollLikeTheMouse) {
    Open(Won({3, 3, 0}), {{"MapPoint", 2}});
    CloseWindow();
    const float start = CameraY();
    const Vec2 at = OnScreen(Node(1));
    // The 1 identifies the finger and has to be the same for down, move and up, so that they make
    // one press.
    backend().TouchDown(1, at);
    game.world->RunFrames(1);
    backend().TouchUp(1, at);
    game.world->RunFrames(2);
    EXPECT_EQ(map().level_for_load, 1);
    EXPECT_EQ(map().state, "wait_level_info");
    CloseWindow();
    backend().TouchDown(1, at);
    game.world->RunFrames(1);
    // The finger moves 300 pixels down the screen, far beyond the slop: the camera goes up and,
    // though the press began on a node, no window opens.
    backend().TouchMove(1, at + Vec2(0, 300));
    game.world->RunFrames(1);
    backend().TouchUp(1, at + Vec2(0, 300));
    game.world->RunFrames(1);
    EXPECT_GT(CameraY(), start + 1);
    EXPECT_EQ(map().state, "wait_input");
}

} // namespace
} // namespace teatime::testing
