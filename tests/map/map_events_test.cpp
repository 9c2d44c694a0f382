#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "dialogs/character_dialoges.h"
#include "map/map_main.h"
#include "platform/files/resource_loader.h"
#include "platform/random/random.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "progress/map_progress_file.h"
#include "progress/progress_world.h"
#include "shop/shop.h"

namespace teatime::testing {
namespace {

// Progress with the given stars per level, from level 0; the last level with 0 stars is the one open.
Map Progress(std::initializer_list<int32_t> stars) {
    Map map;
    int32_t level = 0;
    for (int32_t s : stars) {
        map.datas.push_back(MapData{level++, s, s * 1000, false});
    }
    return map;
}

Map OpenUpTo(int32_t open_level) {
    Map map;
    for (int32_t i = 0; i < open_level; ++i) {
        map.datas.push_back(MapData{i, 3, 3000, true});
    }
    map.datas.push_back(MapData{open_level, 0, 0, false});
    return map;
}

// The shipped lobby and map, started as a player starts the game: each Visit is one run that ends on
// the map.
class MapEvents : public ::testing::Test {
  protected:
    static constexpr int32_t kAllShown = 0x7fffffff;
    static constexpr int32_t kBoxPeriodMs = 240 * 60 * 1000;

    // The wood box: waiting for its time or ready to be opened (its next period loaded as it ran out).
    std::map<std::string, int32_t> BoxReady() { return {{"wood_boxes", kBoxPeriodMs}, {"wood_boxes_unlock", 1}}; }
    std::map<std::string, int32_t> BoxWaiting() { return {{"wood_boxes", kBoxPeriodMs}}; }

    void Visit(const Map& progress, std::map<std::string, int32_t> prefs = {}, ScreenSize screen = {1080, 1920}) {
        ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", progress, nullptr));
        prefs.emplace("FirstSesion", 1);
        // The avatar stands on the highest open level already, unless the test has it walk there.
        prefs.emplace("MapPoint", progress.datas.back().level_num);
        game.Seed(prefs);
        game.before_load = [this](Engine& engine) {
            engine.Provide(&resources);
            engine.Provide(&random);
        };
        game.lobby_file = std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "lobby.json";
        game.Run();
        game.world->backend.SetScreenSize(screen);
        game.world->LoadSceneFile("map", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "map.json");
        game.world->RunFrames(2);
    }

    Engine& engine() { return game.world->engine; }
    map_main& map() { return *engine().FindObjectOfType<map_main>(); }
    shop& Shop() { return *engine().FindObjectOfType<shop>(true); }
    character_dialoges& Dialog() { return *engine().FindObjectOfType<character_dialoges>(true); }
    bool Shown(const std::string& path) {
        SceneObject* o = engine().Find(path, true);
        return o != nullptr && o->ActiveInHierarchy();
    }
    bool RunUntilState(const std::string& state) {
        return game.world->RunUntil([&] { return map().state == state; }, 300);
    }
    void Click(const std::string& path) {
        SceneObject* o = engine().Find(path, true);
        ASSERT_NE(o, nullptr) << path;
        game.world->ClickUi(*o);
    }
    // Taps the dialogue through to its end.
    void ReadDialogue() {
        const Vec2 centre{540, 960};
        while (Dialog().IsShowing()) {
            ASSERT_TRUE(game.world->RunUntil([&] { return Dialog().CanTap(); }, 60));
            game.game_tap(centre);
        }
    }
    int32_t Pref(const std::string& key) { return game.prefs->Get(key, -1); }

    files::ResourceLoader resources{{std::filesystem::path(TEATIME_ASSETS_DIR)}};
    Random random{5};
    struct Game : ProgressGame {
        void game_tap(Vec2 p) {
            world->backend.MouseDown(p);
            world->RunFrames(1);
            world->backend.MouseUp(p);
            world->RunFrames(1);
        }
    } game;
};

TEST_F(MapEvents, TheOfferComesFirstThenTheWoodBoxThenTheLevelWindowEachOnce) {
    std::map<std::string, int32_t> prefs = BoxReady();
    prefs.emplace("MapDialog", kAllShown);
    Visit(OpenUpTo(14), prefs);
    // Level 15 is the highest open level: the special offer, once per install.
    ASSERT_EQ(map().state, "offer");
    EXPECT_TRUE(Shop().Rules().IsOpen(ShopWindow::offer));
    EXPECT_EQ(Pref("offer14"), 1);
    Shop().CloseOffer13();
    // Closing it runs the check again: the wood box is due.
    ASSERT_TRUE(RunUntilState("wood_box_reward"));
    EXPECT_TRUE(Shown("canvas/wood_boxes_reward"));
    game.world->RunSeconds(0.5); // the offer's window has gone
    Click("canvas/wood_boxes_reward/window/boxes/slot_1/box");
    // Taking the reward runs it once more: now the level window.
    ASSERT_TRUE(RunUntilState("wait_level_info")) << map().state;

    // The next run: the offer has been shown and the box waits for its time.
    Visit(OpenUpTo(14), {});
    EXPECT_EQ(map().state, "wait_level_info");
    EXPECT_FALSE(Shop().Rules().IsOpen(ShopWindow::offer));
}

TEST_F(MapEvents, EachOfferLevelHasAnOfferOfItsOwnAndOtherLevelsNone) {
    struct Case {
        int32_t open_level;
        const char* state;
    };
    // (Levels 51 and on are beyond the shipped collection; the rule itself is checked in map_rules_test.)
    for (const Case c : {Case{13, "wait_level_info"}, Case{29, "offer"}, Case{29, "wait_level_info"}}) {
        std::map<std::string, int32_t> prefs = BoxWaiting();
        prefs.emplace("MapDialog", kAllShown);
        Visit(OpenUpTo(c.open_level), prefs);
        EXPECT_EQ(map().state, c.state) << "highest open level " << c.open_level;
        Shop().CloseOffer13();
    }
}

TEST_F(MapEvents, TheWoodBoxGivesOneRewardThroughTheRewardsWindowHoweverOftenItIsTapped) {
    std::map<std::string, int32_t> prefs = BoxReady();
    prefs.emplace("MapDialog", kAllShown);
    Visit(OpenUpTo(3), prefs);
    ASSERT_EQ(map().state, "wood_box_reward");
    const PlayerData before = game.manager().p_data;
    // Two quick taps on one box and one on another.
    Click("canvas/wood_boxes_reward/window/boxes/slot_0/box");
    Click("canvas/wood_boxes_reward/window/boxes/slot_0/box");
    Click("canvas/wood_boxes_reward/window/boxes/slot_2/box");
    const PlayerData after = game.manager().p_data;
    const int32_t boosters = (after.hammer_count - before.hammer_count) +
                             (after.unstep_count - before.unstep_count) +
                             (after.black_cookie_count - before.black_cookie_count) +
                             (after.mix_field_count - before.mix_field_count) +
                             (after.level_cups - before.level_cups) +
                             (after.level_teapots - before.level_teapots) +
                             (after.level_cookies - before.level_cookies);
    const int32_t coins = after.money - before.money;
    EXPECT_TRUE((boosters == 1 && coins == 0) || (boosters == 0 && coins == 20))
        << boosters << " boosters and " << coins << " coins";
    // Shown in the shop's rewards window, already credited.
    EXPECT_TRUE(Shop().Rules().IsOpen(ShopWindow::rewards));
    EXPECT_EQ(Shop().Rules().Rewards().size(), 1u);
    // The opened box's slot shows the reward's icon.
    SceneObject* slot = engine().Find("canvas/wood_boxes_reward/window/boxes/slot_0", true);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->GetComponent<UiImage>()->sprite.empty());
    // The timer counts its next period, and the map goes on to the level window.
    EXPECT_FALSE(engine().FindObjectOfType<main_timer>(true)->GetRewardUnlocked(TimerType::wood_boxes));
    ASSERT_TRUE(RunUntilState("wait_level_info"));
    Shop().GetReward();
    EXPECT_EQ(game.manager().p_data, after) << "collecting grants nothing more";
}

TEST_F(MapEvents, TheFirstMapDialogueShowsOnceAndTheMapTakesInputAfterIt) {
    // Level 1 won, level 2 open: Rosehip's thank-you comes while the map is built, and the events wait.
    Visit(Progress({3, 0}), BoxWaiting());
    ASSERT_EQ(map().state, "dialog");
    ASSERT_TRUE(Dialog().IsShowing());
    EXPECT_EQ(Dialog().DialogIndex(), 8);
    EXPECT_EQ(Dialog().cur_dialog(), 0);
    ReadDialogue();
    ASSERT_TRUE(RunUntilState("wait_level_info")) << map().state;
    map().CloseLevelInfo();
    EXPECT_EQ(map().state, "wait_input");

    // The same level open on the next run: the row has been shown.
    Visit(Progress({3, 0}), BoxWaiting());
    EXPECT_FALSE(Dialog().IsShowing());
    EXPECT_EQ(map().state, "wait_level_info");
}

// Rosehip and her cloud stand between the lives panel and the buttons along the lower edge, in a tall and
// in a wide window, and the map lies as dimmed under her shade as under the map's own windows.
TEST_F(MapEvents, TheMapsDialogueCoversNoPanelOrButtonAndDimsLikeItsWindows) {
    for (const ScreenSize screen : {ScreenSize{540, 960}, ScreenSize{432, 960}, ScreenSize{1280, 720}}) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        auto prefs = BoxWaiting();
        prefs.emplace("MapDialog", 0);
        Visit(Progress({3, 0}), prefs, screen);
        ASSERT_TRUE(Dialog().IsShowing()) << what;
        ASSERT_TRUE(game.world->RunUntil([&] { return Dialog().CanTap(); }, 60)) << what;
        const SceneObject& window = Dialog().Object();
        for (const char* name : {"character", "cloud", "next"}) {
            const Rect part = OnScreen(*window.FindChild(name, true));
            for (const char* path : {"canvas/main/lifes_panel", "canvas/main/shop", "canvas/main/settings",
                                     "canvas/main/inventory"}) {
                EXPECT_FALSE(Overlap(part, OnScreen(*engine().Find(path, true))))
                    << what << ": the dialogue's " << name << " covers " << path;
            }
        }
        const auto alpha = [&](const SceneObject* shade) {
            const UiImage* image = shade != nullptr ? shade->GetComponent<UiImage>() : nullptr;
            return image != nullptr ? image->color.a : -1.0f;
        };
        EXPECT_NEAR(alpha(window.FindChild("shade", true)), alpha(engine().Find("canvas/level_info/shade", true)),
                    0.01f)
            << what;
    }
}

TEST_F(MapEvents, ADialogueWhileTheAvatarWalksHoldsTheEventsUntilItEnds) {
    // The avatar stood on level 1 and walks to level 2 while Rosehip speaks.
    std::map<std::string, int32_t> prefs = BoxReady();
    prefs.emplace("MapPoint", 0);
    Visit(Progress({3, 0}), prefs);
    ASSERT_EQ(map().state, "dialog");
    game.world->RunSeconds(3.0);
    EXPECT_EQ(map().state, "dialog") << "the avatar's arrival waits for the dialogue";
    ReadDialogue();
    ASSERT_TRUE(RunUntilState("wood_box_reward")) << map().state;
}

TEST_F(MapEvents, RunDialoguesShowInTheirRunOnly) {
    // Runs are counted from 1, and the first two runs both count as the first.
    const std::optional<int32_t> expected[] = {std::nullopt, std::nullopt, 9, 10, std::nullopt};
    for (size_t run = 0; run < std::size(expected); ++run) {
        Visit(OpenUpTo(2), BoxWaiting());
        const bool showing = Dialog().IsShowing();
        EXPECT_EQ(showing ? std::optional<int32_t>(Dialog().DialogIndex()) : std::nullopt, expected[run])
            << "run " << run + 1;
        if (showing) {
            ReadDialogue();
        }
        ASSERT_TRUE(RunUntilState("wait_level_info")) << "run " << run + 1;
    }
}

TEST_F(MapEvents, EachEpisodesLastLevelWonBringsItsDialogueAndTheLastOfAllTheFinale) {
    // The open level (the first without stars) after each episode of fifteen; after the sixtieth it is
    // the place past the last node.
    const std::pair<int32_t, std::optional<int32_t>> cases[] = {
        {15, 21}, {30, 22}, {45, 23}, {60, 11}, {16, std::nullopt}, {59, std::nullopt}};
    for (const auto& [open, dialogue] : cases) {
        // The dialogues of the third and fourth run (rows 1 and 2) were shown in their runs.
        std::map<std::string, int32_t> prefs = BoxWaiting();
        prefs.emplace("MapDialog", 0b110);
        Visit(OpenUpTo(open), prefs);
        const bool showing = Dialog().IsShowing();
        EXPECT_EQ(showing ? std::optional<int32_t>(Dialog().DialogIndex()) : std::nullopt, dialogue)
            << "levels won: " << open;
        if (showing) {
            ReadDialogue();
        }
        EXPECT_TRUE(RunUntilState(open < 60 ? "wait_level_info" : "wait_input"))
            << "levels won: " << open << ", " << map().state;
    }
}

TEST_F(MapEvents, AnEpisodesCloserDueInARunWithADialogueComesFirstAndTheRunsFollowsOnTheSameVisit) {
    // The first episode won in the third run (session 2), whose dialogue has not been shown yet.
    std::map<std::string, int32_t> prefs = BoxWaiting();
    prefs.emplace("Session", 2);
    Visit(OpenUpTo(15), prefs);
    ASSERT_TRUE(Dialog().IsShowing());
    EXPECT_EQ(Dialog().DialogIndex(), 21) << "the closer comes first";
    ReadDialogue();
    ASSERT_TRUE(game.world->RunUntil([&] { return Dialog().IsShowing(); }, 30)) << map().state;
    EXPECT_EQ(Dialog().DialogIndex(), 9) << "then the run's dialogue";
    ReadDialogue();
    ASSERT_TRUE(RunUntilState("wait_level_info")) << map().state;
    EXPECT_EQ(Pref("MapDialog"), 0b10010) << "both rows shown";

    // Neither comes again in that run.
    prefs["Session"] = 2;
    prefs["MapDialog"] = Pref("MapDialog");
    Visit(OpenUpTo(15), prefs);
    EXPECT_FALSE(Dialog().IsShowing());
}

TEST_F(MapEvents, TheInventoryShowsTheBoostersOwnedAndOpensOnlyFromTheIdleMap) {
    std::map<std::string, int32_t> prefs = BoxWaiting();
    prefs.emplace("MapDialog", kAllShown);
    Visit(OpenUpTo(2), prefs);
    ASSERT_EQ(map().state, "wait_level_info");
    map().OpenInventory();
    EXPECT_FALSE(Shown("canvas/inventory")) << "not over the level window";
    map().CloseLevelInfo();
    game.world->RunSeconds(0.5); // the level window has gone
    game.manager().ChangeHummers(4);
    Click("canvas/main/inventory");
    ASSERT_EQ(map().state, "inventory");
    EXPECT_TRUE(Shown("canvas/inventory"));
    // Written as the shop writes a pack's count.
    const std::string hammers = "x" + std::to_string(game.manager().p_data.hammer_count);
    EXPECT_EQ(engine().Find("canvas/inventory/window/scrool/hummer/count", true)->GetComponent<UiText>()->text,
              hammers);
    Click("canvas/inventory/window/close");
    EXPECT_EQ(map().state, "wait_input");
    game.world->RunSeconds(0.5);
    EXPECT_FALSE(Shown("canvas/inventory"));
}

} // namespace
} // namespace teatime::testing
