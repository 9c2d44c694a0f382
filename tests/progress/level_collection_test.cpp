#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "board/level_file.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"
#include "progress/level_collection.h"
#include "support/temp_folder.h"

namespace teatime {
namespace {

using testing::TempFolder;

// A 3 x 3 level of three colours with a score goal, numbered `name`.
LevelSave Playable(int32_t name) {
    LevelSave level;
    level.level_name = name;
    level.field = Grid2D<CellType>(3, 3);
    level.elements = Grid2D<int32_t>(3, 3);
    level.max_types = 3;
    level.goal_score = 500;
    return level;
}

TEST(LevelCollection, LevelsThatCannotBePlayedAreLeftOutAndNamed) {
    AllLevels stored;
    stored.levels = {Playable(1), Playable(2), Playable(3), Playable(4)};
    stored.levels[1].field = Grid2D<CellType>(7, 0); // seven wide, no rows
    stored.levels[1].elements = Grid2D<int32_t>(7, 0);
    stored.levels[2].steps = -4;
    TempFolder folder;
    ASSERT_TRUE(WriteLevelsFile(folder / "Levels.bytes", stored));

    CaptureSink log;
    const AllLevels loaded = LoadLevelCollection(files::ResourceLoader({folder.path()}), log.Writer());
    ASSERT_EQ(loaded.levels.size(), 2u);
    EXPECT_EQ(loaded.levels[0], stored.levels[0]);
    EXPECT_EQ(loaded.levels[1], stored.levels[3]);
    EXPECT_TRUE(
        log.Contains("level 1 (level_name 2) cannot be played and is left out: the board is empty (7 x 0)"));
    EXPECT_TRUE(log.Contains("level 2 (level_name 3) cannot be played and is left out: steps is -4"));
}

TEST(LevelCollection, TutorialsFollowTheirLevelsAndOnesThatCannotBePlayedAreLeftOut) {
    AllLevels stored;
    stored.levels = {Playable(1), Playable(2), Playable(3), Playable(4)};
    stored.levels[0].steps = -1; // left out: the levels after it move down by one
    // Levels 2 and 3 preset a column 1 2 1 beside 3 1 3: the swap of the middle row makes a line in
    // column 0, the swap of the bottom row none.
    for (LevelSave* level : {&stored.levels[1], &stored.levels[2]}) {
        level->elements.at(0, 0) = 1;
        level->elements.at(0, 1) = 2;
        level->elements.at(0, 2) = 1;
        level->elements.at(1, 0) = 3;
        level->elements.at(1, 1) = 1;
        level->elements.at(1, 2) = 3;
    }
    const TutorialMoves makes_line{{0, 1}, {1, 1}, {}};
    const TutorialMoves no_line{{0, 0}, {1, 0}, {}};
    stored.tutorials = {{0, {makes_line}}, {2, {no_line}}, {1, {makes_line}}};
    TempFolder folder;
    ASSERT_TRUE(WriteLevelsFile(folder / "Levels.bytes", stored));

    CaptureSink log;
    const AllLevels loaded = LoadLevelCollection(files::ResourceLoader({folder.path()}), log.Writer());
    ASSERT_EQ(loaded.levels.size(), 3u);
    ASSERT_EQ(loaded.tutorials.size(), 1u);
    EXPECT_EQ(loaded.tutorials[0].level, 0); // level_name 2, now first
    EXPECT_EQ(loaded.tutorials[0].moves, (std::vector<TutorialMoves>{makes_line}));
    EXPECT_TRUE(log.Contains("tutorial 0 is left out: its level is not in the collection, is left out"));
    EXPECT_TRUE(log.Contains("the tutorial of level 2 cannot be played and is left out: tutorial move 1 (0,0) to "
                             "(1,0): makes no line on the level as preset"));
}

TEST(LevelCollection, AnOversizedFileIsRefusedBeforeItIsRead) {
    TempFolder folder;
    // Sparse: two gigabytes that take no room on the disk.
    const int fd = ::open((folder / "Levels.bytes").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
    ::close(fd);

    CaptureSink log;
    EXPECT_TRUE(LoadLevelCollection(files::ResourceLoader({folder.path()}), log.Writer()).levels.empty());
    EXPECT_TRUE(log.Contains("more than the limit"));
}

} // namespace
} // namespace teatime
