/*
 * Runs the game headless against a save.sav in a temporary folder and checks which levels are
 * open, what a result or a coin changes, and what reaches the disk. A test that needs earlier
 * progress writes the file before Run(), because the loading manager picks it up during that
 * start. The in-memory map is then compared with an expected one, and where a save is due the file
 * is decoded afresh, so a change that stayed in memory would fail.
 */
#include <gtest/gtest.h>

#include "platform/files/atomic_file.h"
#include "progress/map_file.h"
#include "progress/map_progress_file.h"
#include "progress_world.h"

namespace teatime::testing {
namespace {

// Levels 0 to n-2 are finished with one star and 500 points, and the last one is open but
// unplayed: OpenLevels(3) gives scores 500, 500, 0. With n = 0 the map has no levels.
Map OpenLevels(int n) {
    Map map;
    for (int i = 0; i < n; ++i) {
        map.datas.push_back(MapData{i, i < n - 1 ? 1 : 0, i < n - 1 ? 500 : 0, false});
    }
    return map;
}

Map ReadSaveFile(const ProgressGame& game) {
    const auto bytes = files::ReadAll(game.folder / "save.sav");
    EXPECT_TRUE(bytes);
    // A missing file is decoded as empty input instead of dereferencing an empty result. The error
    // text below is evaluated only when the expectation fails, so error() is not asked of a good
    // map.
    auto map = DecodeMap(bytes ? *bytes : std::vector<std::byte>{});
    EXPECT_TRUE(map) << map.error().Describe();
    return map ? *map : Map{};
}

TEST(MapProgress, TheFirstRunOpensLevelZeroAndWritesNothing) {
    ProgressGame game;
    game.Run();
    loading_manager& lm = game.manager();
    ASSERT_EQ(lm.GetMapData().datas.size(), 1u);
    EXPECT_EQ(lm.GetMapData().datas[0], MapData{});
    EXPECT_EQ(lm.GetLastLevel(), 0);
    EXPECT_FALSE(std::filesystem::exists(game.folder / "save.sav"));
}

TEST(MapProgress, WinningTheFrontierOpensTheNextLevelAndSaves) {
    ProgressGame game;
    ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", OpenLevels(4), nullptr));
    game.Run();
    loading_manager& lm = game.manager();
    ASSERT_EQ(lm.GetLastLevel(), 3);

    // The level screen raises the record it was given, then hands it back.
    MapData record = lm.GetLevelMapData(3);
    record.stars_count = 2;
    record.score_count = 4200;
    lm.SetMapData(record, 3);

    // Level 3 was the last open one, so its result replaces its own entry and also appends an
    // unplayed level 4.
    Map expected = OpenLevels(4);
    expected.datas[3] = MapData{3, 2, 4200, false};
    expected.datas.push_back(MapData{4, 0, 0, false});
    EXPECT_EQ(lm.GetMapData(), expected);
    EXPECT_EQ(lm.GetLastLevel(), 4);
    EXPECT_EQ(ReadSaveFile(game), expected);
}

TEST(MapProgress, ReplayingAnOlderLevelSavesItsResultAndOpensNothing) {
    ProgressGame game;
    ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", OpenLevels(4), nullptr));
    game.Run();
    loading_manager& lm = game.manager();
    lm.SetMapData(MapData{1, 3, 9000, false}, 1);

    Map expected = OpenLevels(4);
    expected.datas[1] = MapData{1, 3, 9000, false};
    EXPECT_EQ(lm.GetMapData(), expected);
    EXPECT_EQ(ReadSaveFile(game), expected);

    // The next run picks the improved result up.
    game.Run();
    // Run() destroyed the world that lm refers into, so the manager has to be fetched again.
    EXPECT_EQ(game.manager().GetMapData(), expected);
}

TEST(MapProgress, ALevelThatIsNotOpenHasAZeroRecord) {
    ProgressGame game;
    game.Run();
    loading_manager& lm = game.manager();
    // The score is written straight into the live list, so that record 0 differs from the zero
    // record expected for levels outside it.
    lm.GetMapData().datas[0].score_count = 700;
    EXPECT_EQ(lm.GetLevelMapData(0), (MapData{0, 0, 700, false}));
    EXPECT_EQ(lm.GetLevelMapData(1), MapData{});
    EXPECT_EQ(lm.GetLevelMapData(7), MapData{});
    EXPECT_EQ(lm.GetLevelMapData(-1), MapData{});

    // A result for a level that is not open is refused rather than written past the list.
    lm.SetMapData(MapData{5, 3, 100, false}, 5);
    EXPECT_EQ(lm.GetMapData().datas.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(game.folder / "save.sav"));
}

TEST(MapProgress, PickingUpACoinPaysItRemovesExactlyThatCoinAndSaves) {
    ProgressGame game;
    Map stored = OpenLevels(2);
    stored.coins = {MapCoin{15, 1, 2}, MapCoin{15, 3, 4}, MapCoin{5, 5, 6}};
    ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", stored, nullptr));
    game.Run();
    loading_manager& lm = game.manager();
    const int32_t money = lm.p_data.money;

    // Coins 0 and 1 are both worth 15 and differ only in their other two fields, so matching on
    // worth alone would remove the wrong one.
    lm.GetMapCoin(lm.GetMapData().coins[1]);
    EXPECT_EQ(lm.p_data.money, money + 15);
    EXPECT_EQ(lm.GetMapData().coins, (std::vector<MapCoin>{MapCoin{15, 1, 2}, MapCoin{5, 5, 6}}));
    EXPECT_EQ(ReadSaveFile(game).coins, lm.GetMapData().coins);
    EXPECT_EQ(game.store().Get("Money"), money + 15);
}

TEST(MapProgress, ADamagedSaveFileNeitherCrashesTheGameNorIsOverwritten) {
    ProgressGame game;
    ASSERT_TRUE(SaveMapProgress(game.folder / "save.sav", OpenLevels(3), nullptr));
    const std::string junk = "this is not a progress file";
    ASSERT_TRUE(files::AtomicReplace(game.folder / "save.sav",
                                     std::as_bytes(std::span(junk.data(), junk.size())), false));
    game.Run();
    // No backup yet: the player starts again, and the damaged file waits aside for a look.
    EXPECT_EQ(game.manager().GetMapData(), FirstRunMap());
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.folder.path())) {
        // The rest of the name is not fixed here, so the copy is found by its prefix, and exactly
        // one is expected.
        if (entry.path().filename().string().starts_with("save.sav.corrupt-")) {
            ++kept;
            const auto bytes = files::ReadAll(entry.path());
            EXPECT_EQ(bytes->size(), junk.size());
        }
    }
    EXPECT_EQ(kept, 1);
}

} // namespace
} // namespace teatime::testing
