#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/atomic_file.h"
#include "platform/log/debug_log.h"
#include "progress/map_file.h"
#include "progress/map_progress_file.h"
#include "support/temp_folder.h"

namespace teatime {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A progress in which `open` levels are open, each level i with (i % 3) + 1 stars; the shape lets
// a reader tell whether a file holds one whole generation.
Map Progress(int open) {
    Map map;
    for (int i = 0; i < open; ++i) {
        map.datas.push_back(MapData{i, i % 3 + 1, 1000 * i, false});
    }
    map.coins.push_back(MapCoin{open, 1.5f, -2.0f});
    return map;
}

bool IsWholeGeneration(const Map& map) {
    return !map.datas.empty() && map == Progress(static_cast<int>(map.datas.size()));
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<fs::path> SetAsideCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            out.push_back(entry.path());
        }
    }
    return out;
}

TEST(MapProgressFile, NoFileIsTheFirstRunAndWritesNothing) {
    TempFolder folder;
    const Map map = LoadMapProgress(folder / "save.sav");
    ASSERT_EQ(map.datas.size(), 1u);
    EXPECT_EQ(map.datas[0], MapData{});
    EXPECT_TRUE(map.coins.empty());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(MapProgressFile, SavedProgressLoadsBackAndTheOldCopyBecomesTheBackup) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    ASSERT_TRUE(SaveMapProgress(file, Progress(3), nullptr));
    ASSERT_TRUE(SaveMapProgress(file, Progress(4), nullptr));
    EXPECT_EQ(LoadMapProgress(file), Progress(4));
    const auto backup = files::ReadAll(folder / "save.sav.bak");
    ASSERT_TRUE(backup);
    auto decoded = DecodeMap(*backup);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, Progress(3));
}

TEST(MapProgressFile, ACorruptFileIsKeptAsideAndTheBackupRestored) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    ASSERT_TRUE(SaveMapProgress(file, Progress(5), nullptr));
    ASSERT_TRUE(SaveMapProgress(file, Progress(6), nullptr));
    const std::string damaged("\x00\x01 not a progress stream", 24);
    WriteBytes(file, damaged);

    CaptureSink log;
    EXPECT_EQ(LoadMapProgress(file, log.Writer()), Progress(5));
    EXPECT_TRUE(log.Contains("cannot be decoded"));
    EXPECT_TRUE(log.Contains("restored"));

    // The damaged bytes are kept untouched, and the good copy is back in place for the next run.
    const auto aside = SetAsideCopies(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, damaged);
    EXPECT_EQ(LoadMapProgress(file), Progress(5));
}

TEST(MapProgressFile, CorruptFileAndBackupStartOverWithoutDestroyingEither) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    WriteBytes(file, "garbage");
    WriteBytes(folder / "save.sav.bak", "more garbage");

    CaptureSink log;
    const Map map = LoadMapProgress(file, log.Writer());
    EXPECT_EQ(map, FirstRunMap());
    EXPECT_TRUE(log.Contains("first level"));
    EXPECT_EQ(SetAsideCopies(folder.path()).size(), 2u);
    EXPECT_FALSE(fs::exists(file));

    // The next save writes a fresh file and leaves the kept copies alone.
    ASSERT_TRUE(SaveMapProgress(file, Progress(2), nullptr));
    EXPECT_EQ(LoadMapProgress(file), Progress(2));
    EXPECT_EQ(SetAsideCopies(folder.path()).size(), 2u);
}

TEST(MapProgressFile, AStreamWithNoOpenLevelIsTreatedAsDamaged) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    const auto empty = EncodeMap(Map{});
    ASSERT_TRUE(files::AtomicReplace(file, empty, false));
    EXPECT_EQ(LoadMapProgress(file), FirstRunMap());
    EXPECT_EQ(SetAsideCopies(folder.path()).size(), 1u);
}

TEST(MapProgressFile, AFailedSaveLeavesTheOldFile) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    ASSERT_TRUE(SaveMapProgress(file, Progress(2), nullptr));
    // A directory where the temporary file would go makes the write fail, as a full disk would.
    fs::create_directory(folder / "save.sav.tmp");
    std::string error;
    EXPECT_FALSE(SaveMapProgress(file, Progress(3), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LoadMapProgress(file), Progress(2));
}

// A child process saves one generation after another and is killed at a random moment, several
// times over: every time the file must hold one whole generation, the old or the new.
TEST(MapProgressFile, AProcessKilledWhileSavingLeavesOldOrNewProgress) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    ASSERT_TRUE(SaveMapProgress(file, Progress(1), nullptr));
    int last_seen = 1;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int open = last_seen;; ++open) {
                SaveMapProgress(file, Progress(open % 200 + 1), nullptr);
            }
        }
        usleep(static_cast<useconds_t>(2000 + (round * 7919) % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        CaptureSink log;
        const Map map = LoadMapProgress(file, log.Writer());
        EXPECT_TRUE(IsWholeGeneration(map)) << "round " << round << ": " << map.datas.size() << " levels";
        EXPECT_FALSE(log.Contains("cannot be decoded")) << "round " << round;
        last_seen = static_cast<int>(map.datas.size());
    }
    EXPECT_TRUE(SetAsideCopies(folder.path()).empty());
}

} // namespace
} // namespace teatime
