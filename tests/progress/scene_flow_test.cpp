/*
 * Follows the loading manager from the lobby to the other scenes, stepping simulated time to just
 * before and just after the moments that matter. A load waits two seconds in the old scene and
 * then switches, while the curtain clips and the lobby buttons react to the intro, the Play press
 * and the arrival. The last tests cover the start-of-level boosters and a game that has no levels
 * resource.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation.h"
#include "progress/counters_view.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

// The intro's event at 1.0 s calls AwakeAnimationEnd, which shows the buttons. The curtain names
// run against intuition: loading_open plays when a load begins and loading_close once the new
// scene is there.
constexpr const char* kLobbyClips = R"({
    "intro": {"length": 1.0, "events": [{"time": 1.0, "operation": "AwakeAnimationEnd"}]},
    "loading_open": {"length": 0.5},
    "loading_close": {"length": 0.5}
})";

class SceneFlow : public ::testing::Test {
  protected:
    void Start() {
        game.clips = kLobbyClips;
        game.Run();
    }
    // These helpers look the objects up on each call because Run() replaces the world, and a
    // stored reference would outlive it.
    Engine& engine() { return game.world->engine; }
    loading_manager& lm() { return game.manager(); }
    SceneObject& buttons() { return *lm().buttons_root; }
    Animation& curtain() { return *lm().anim; }

    ProgressGame game;
};

TEST_F(SceneFlow, TheButtonsAppearWhenTheIntroEnds) {
    Start();
    EXPECT_FALSE(buttons().ActiveSelf());
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(buttons().ActiveSelf());
    // 0.5 + 0.6 = 1.1 s, just past the event at 1.0 s.
    game.world->RunSeconds(0.6);
    EXPECT_TRUE(buttons().ActiveSelf());
}

TEST_F(SceneFlow, TheFirstRunGoesStraightToLevelZeroAfterTwoSeconds) {
    Start();
    game.world->RunSeconds(1.2);
    lm().PlayGame();
    EXPECT_TRUE(lm().lobby_end);
    EXPECT_EQ(game.store().Get("FirstSesion"), 1);
    EXPECT_EQ(game.store().Get("LevelForLoad", -1), 0);
    // The press is answered at once: the curtain comes down over the lobby.
    game.world->RunFrames(1);
    EXPECT_TRUE(curtain().IsPlaying("loading_open"));

    // The lobby keeps running through the wait.
    game.world->RunSeconds(1.9);
    EXPECT_EQ(engine().SceneName(), "lobby");
    // One frame and 1.9 s fall short of the two-second wait; another 0.2 s passes it.
    game.world->RunSeconds(0.2);
    EXPECT_EQ(engine().SceneName(), "game");
    // The long-lived objects came along.
    EXPECT_NE(engine().FindObjectOfType<loading_manager>(true), nullptr);
    EXPECT_NE(engine().FindObjectOfType<main_timer>(true), nullptr);
}

TEST_F(SceneFlow, LaterRunsGoToTheMap) {
    Start();
    lm().PlayGame();
    game.world->RunSeconds(2.1);
    ASSERT_EQ(engine().SceneName(), "game");

    game.Run();
    // The value 4 is a marker. A first run stores 0 here, so finding 4 afterwards shows that the
    // way to the map leaves the key alone.
    game.store().Set("LevelForLoad", 4);
    lm().PlayGame();
    game.world->RunSeconds(2.1);
    EXPECT_EQ(engine().SceneName(), "map");
    EXPECT_EQ(game.store().Get("LevelForLoad"), 4);
}

TEST_F(SceneFlow, PressingPlayDuringTheIntroKeepsTheButtonsHidden) {
    Start();
    game.world->RunSeconds(0.3);
    lm().PlayGame();
    // 1.3 s after the start the intro's length is over, yet only 1.0 s of the wait has passed, so
    // the lobby is still loaded and a scene change cannot explain the hidden buttons.
    game.world->RunSeconds(1.0);
    EXPECT_EQ(engine().SceneName(), "lobby");
    EXPECT_FALSE(buttons().ActiveSelf());
}

TEST_F(SceneFlow, EveryLoadWaitsTwoSecondsAndTheCurtainOpensAfterAllButTheLobby) {
    Start();
    game.world->RunSeconds(1.1);

    // With false the load skips the closing curtain, but it still waits and still plays
    // loading_close on arrival.
    lm().StartTask(lm().LoadLevel("map", false));
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(curtain().IsPlaying("loading_open"));
    game.world->RunSeconds(1.4);
    EXPECT_EQ(engine().SceneName(), "lobby");
    game.world->RunSeconds(0.2);
    EXPECT_EQ(engine().SceneName(), "map");
    EXPECT_TRUE(curtain().IsPlaying("loading_close"));

    // A second is enough for the 0.5 s loading_close clip to finish, so it cannot be mistaken for
    // the next load's clip.
    game.world->RunSeconds(1.0);
    lm().LoadLevelByName("game", true);
    game.world->RunFrames(1);
    EXPECT_TRUE(curtain().IsPlaying("loading_open"));
    game.world->RunSeconds(1.8);
    EXPECT_EQ(engine().SceneName(), "map");
    game.world->RunSeconds(0.3);
    EXPECT_EQ(engine().SceneName(), "game");
    EXPECT_TRUE(curtain().IsPlaying("loading_close"));

    game.world->RunSeconds(1.0);
    // The callback is called directly, without a load, once the previous clip has ended; for the
    // lobby it must start none.
    lm().OnSceneLoaded("lobby");
    EXPECT_FALSE(curtain().IsPlaying());
}

TEST_F(SceneFlow, AScaledDownClockDoesNotHoldTheLoadBack) {
    Start();
    // At scale 0 game time stands still, so the wait has to count unscaled time or the map would
    // never load.
    engine().SetTimeScale(0);
    lm().LoadLevelByName("map", true);
    game.world->RunSeconds(2.1);
    EXPECT_EQ(engine().SceneName(), "map");
}

TEST_F(SceneFlow, TheButtonsStayHiddenWhenTheIntroEndsOutsideTheLobby) {
    Start();
    lm().LoadLevelByName("map", false);
    game.world->RunSeconds(2.1);
    ASSERT_EQ(engine().SceneName(), "map");
    // The intro ended during the wait, while the lobby was still loaded, so the buttons may be
    // showing. They are hidden by hand and the event is repeated in the map.
    buttons().SetActive(false);
    lm().AwakeAnimationEnd();
    EXPECT_FALSE(buttons().ActiveSelf());
}

// The shop's purchase window, to see which start booster it was asked to sell.
class fake_seller : public Component, public booster_seller {
  public:
    std::vector<BoosterType> offers;
    void TryBuyBooster(BoosterType type) override { offers.push_back(type); }
};

TEST(StartBoosters, TakeSpendAndOfferTheThreeStartOfLevelBoosters) {
    ProgressGame game;
    game.before_load = [](Engine& engine) { engine.RegisterComponent<fake_seller>("fake_seller"); };
    game.extra_objects = R"({"name": "shop", "components": [{"type": "fake_seller"}]})";
    game.Run();
    loading_manager& lm = game.manager();
    auto* shop = game.world->engine.FindObjectOfType<fake_seller>();
    ASSERT_NE(shop, nullptr);

    // A fresh profile holds one teapot, which would be granted without an offer, so the stock is
    // emptied first.
    lm.p_data.level_teapots = 0;
    EXPECT_FALSE(lm.TryGetLevelBooster(BoosterType::level_teapot));
    EXPECT_EQ(shop->offers, std::vector<BoosterType>{BoosterType::level_teapot});
    // A hammer is no start booster: the answer is false despite three in stock, and the shop is
    // not asked to sell one.
    EXPECT_FALSE(lm.TryGetLevelBooster(BoosterType::hammer));
    EXPECT_EQ(shop->offers.size(), 1u);
    // The one cup of a fresh profile lets this check pass; after the spend below, the same check
    // fails.
    EXPECT_TRUE(lm.TryGetLevelBooster(BoosterType::level_cup));

    lm.GetLevelBooster(BoosterType::level_cup);
    EXPECT_EQ(lm.p_data.level_cups, 0);
    EXPECT_EQ(game.store().Get("LevelCups"), 0);
    EXPECT_FALSE(lm.TryGetLevelBooster(BoosterType::level_cup));
    // Spent again with none left: the stock stays at none instead of going into debt.
    lm.GetLevelBooster(BoosterType::level_cup);
    EXPECT_EQ(lm.p_data.level_cups, 0);
    EXPECT_EQ(game.store().Get("LevelCups"), 0);
    // The level's bar boosters are not start boosters: spending one here takes nothing.
    lm.GetLevelBooster(BoosterType::hammer);
    EXPECT_EQ(lm.p_data.hammer_count, 3);
}

TEST(LevelCollection, AMissingLevelsResourceGivesAnEmptyCollectionAndAHarmlessEmptyLevel) {
    ProgressGame game;
    // ProgressGame provides no resource loader to the engine, so there is nothing to read levels
    // from. Asking for level 3 must then give a default LevelSave instead of indexing an empty
    // list.
    game.Run();
    EXPECT_TRUE(game.manager().all_levels.levels.empty());
    const LevelSave& none = game.manager().GetLevel(3);
    EXPECT_EQ(none, LevelSave{});
}

} // namespace
} // namespace teatime::testing
