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
