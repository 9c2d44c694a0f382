#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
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
    EXPECT_EQ(LoadMapProgress(file, 0, log.Writer()), Progress(5));
    EXPECT_TRUE(log.Contains("cannot be used"));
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
    const Map map = LoadMapProgress(file, 0, log.Writer());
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

// What a progress must mean before it is the player's; the first run, a collection that grew since the
// save, and the frontier one past the collection's last level all pass.
TEST(MapProgressFile, TheRecordsMustMakeSense) {
    const auto with = [](auto change) {
        Map map = Progress(4);
        change(map);
        return map;
    };
    struct Case {
        const char* name;
        Map map;
        int32_t level_count;
        const char* problem; // a part of the reason, or nullptr when the progress is good
    };
    const Case cases[] = {
        {"first run", FirstRunMap(), 30, nullptr},
        {"collection not known", Progress(40), 0, nullptr},
        {"collection that grew", Progress(4), 30, nullptr},
        {"frontier past the last level", Progress(31), 30, nullptr},
        {"no level open", Map{}, 30, "no level is open"},
        {"beyond the collection", Progress(32), 30, "beyond the collection"},
        {"bit flip in a level number", with([](Map& m) { m.datas[2].level_num = 1048578; }), 30, "beyond"},
        {"level numbers going back", with([](Map& m) { m.datas[2].level_num = 1; }), 30, "comes after"},
        {"a level twice", with([](Map& m) { m.datas[3].level_num = 2; }), 0, "comes after"},
        {"negative level", with([](Map& m) { m.datas[0].level_num = -1; }), 30, "level -1"},
        {"four stars", with([](Map& m) { m.datas[1].stars_count = 4; }), 30, "4 stars"},
        {"negative stars", with([](Map& m) { m.datas[1].stars_count = -1; }), 30, "-1 stars"},
        {"negative score", with([](Map& m) { m.datas[1].score_count = -5; }), 30, "score of -5"},
        {"a coin worth nothing", with([](Map& m) { m.coins[0].count = 0; }), 30, "worth 0"},
        {"a coin worth less", with([](Map& m) { m.coins[0].count = -3; }), 30, "worth -3"},
    };
    for (const Case& c : cases) {
        const auto problem = CheckMap(c.map, c.level_count);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.name << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << c.name;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.name << ": " << *problem;
        }
    }
}

// The newest copy that passes wins: a file that decodes but means nonsense, or has bytes after its
// stream, gives way to its backup.
TEST(MapProgressFile, AFileThatFailsItsChecksGivesWayToTheBackup) {
    const std::vector<std::pair<const char*, std::function<std::vector<std::byte>()>>> damaged = {
        {"bytes after the end",
         [] {
             auto bytes = EncodeMap(Progress(4));
             bytes.push_back(std::byte{0});
             return bytes;
         }},
        {"five stars",
         [] {
             Map map = Progress(4);
             map.datas[3].stars_count = 5;
             return EncodeMap(map);
         }},
    };
    for (const auto& [name, make] : damaged) {
        TempFolder folder;
        const auto file = folder / "save.sav";
        ASSERT_TRUE(SaveMapProgress(file, Progress(3), nullptr));
        ASSERT_TRUE(SaveMapProgress(file, Progress(3), nullptr));
        ASSERT_TRUE(files::AtomicReplace(file, make(), false));
        MapProgressFile progress(file, 30);
        EXPECT_EQ(progress.Load(), Progress(3)) << name;
        EXPECT_EQ(progress.origin(), files::DurableOrigin::backup) << name;
        EXPECT_EQ(progress.set_aside().size(), 1u) << name;
    }
}

TEST(MapProgressFile, AFailedSaveLeavesTheOldFile) {
    TempFolder folder;
    const auto file = folder / "save.sav";
    ASSERT_TRUE(SaveMapProgress(file, Progress(2), nullptr));
    // Every write fails, as on a full disk.
    MapProgressFile failing(file, 0, {}, [](std::string_view call) { return call != "write"; });
    std::string error;
    EXPECT_FALSE(failing.Save(Progress(3), &error));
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
        const Map map = LoadMapProgress(file, 0, log.Writer());
        EXPECT_TRUE(IsWholeGeneration(map)) << "round " << round << ": " << map.datas.size() << " levels";
        EXPECT_FALSE(log.Contains("cannot be used")) << "round " << round;
        last_seen = static_cast<int>(map.datas.size());
    }
    EXPECT_TRUE(SetAsideCopies(folder.path()).empty());
}

} // namespace
} // namespace teatime
