#include <gtest/gtest.h>

#include "platform/render/ui_text.h"
#include "progress/level_list.h"
#include "progress/map_progress_file.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

TEST(LevelListText, StarsAndCountdowns) {
    EXPECT_EQ(StarsText(0), "☆☆☆");
    EXPECT_EQ(StarsText(2), "★★☆");
    EXPECT_EQ(StarsText(3), "★★★");
    const std::pair<int64_t, const char*> countdowns[] = {
        {1'800'000, "30:00"}, {725'000, "12:05"}, {1, "0:01"}, {0, "0:00"}, {-300'000, "0:00"}};
    for (const auto& [ms, text] : countdowns) {
        EXPECT_EQ(CountdownText(ms), text) << ms;
    }
}

class MapPlaceholder : public ::testing::Test {
  protected:
    // `collection`: how many levels the level collection holds (0: no collection).
    void OpenMap(const Map& progress, std::map<std::string, int32_t> prefs = {}, size_t collection = 0) {
        ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", progress, nullptr));
        if (!prefs.empty()) {
            game.Seed(prefs);
        }
        game.Run();
        game.manager().all_levels.levels.resize(collection);
        game.world->LoadSceneFile("map", std::filesystem::path(TEATIME_ASSETS_DIR) / "scenes" / "map.json");
        game.world->RunFrames(2);
    }
    std::string Text(const std::string& path) {
        SceneObject* o = game.world->engine.Find(path, true);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<UiText>()->text : "";
    }

    ProgressGame game;
};

Map ThreeOpen() {
    Map map;
    map.datas = {MapData{0, 3, 5200, false}, MapData{1, 1, 900, false}, MapData{2, 0, 0, false}};
    return map;
}

TEST_F(MapPlaceholder, ListsTheOpenLevelsWithTheFrontierFirst) {
    OpenMap(ThreeOpen());
    EXPECT_EQ(Text("canvas/panel/rows/level_2"), "Level 3   ☆☆☆");
    EXPECT_EQ(Text("canvas/panel/rows/level_1"), "Level 2   ★☆☆   900");
    EXPECT_EQ(Text("canvas/panel/rows/level_0"), "Level 1   ★★★   5200");
    EXPECT_EQ(Text("canvas/coins/text"), "50");
    EXPECT_EQ(Text("canvas/lives/text"), "♥ 5  Full");
}

TEST_F(MapPlaceholder, PlayStartsTheFrontierLevelThroughTheLoadingCurtain) {
    OpenMap(ThreeOpen());
    game.world->ClickUi(*game.world->engine.Find("canvas/play"));
    EXPECT_EQ(game.store().Get("LevelForLoad", -1), 2);
    game.world->RunSeconds(2.1);
    EXPECT_EQ(game.world->engine.SceneName(), "game");
}

TEST_F(MapPlaceholder, AfterTheLastLevelOfTheCollectionPlayReplaysIt) {
    // Two levels in the collection, both won: the progress has opened a third that does not exist.
    OpenMap(ThreeOpen(), {}, 2);
    EXPECT_EQ(game.world->engine.Find("canvas/panel/rows/level_2", true), nullptr);
    EXPECT_EQ(Text("canvas/panel/rows/level_1"), "Level 2   ★☆☆   900");
    game.world->ClickUi(*game.world->engine.Find("canvas/play"));
    EXPECT_EQ(game.store().Get("LevelForLoad", -1), 1);
}

TEST_F(MapPlaceholder, WithoutLivesPlaySaysSoAndStaysOnTheMap) {
    OpenMap(ThreeOpen(), {{"Lifes", 0}, {"lifes", 600'000}, {"ElapsedTime", 10'000'000}});
    EXPECT_EQ(Text("canvas/lives/text"), "♥ 0  Next life in 10:00");
    game.world->ClickUi(*game.world->engine.Find("canvas/play"));
    game.world->RunSeconds(2.5);
    EXPECT_EQ(game.world->engine.SceneName(), "map");
    EXPECT_EQ(Text("canvas/panel/status"), "No lives left");
    EXPECT_FALSE(game.store().Has("LevelForLoad"));
}

} // namespace
} // namespace teatime::testing
