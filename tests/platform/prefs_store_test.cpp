#include "platform/prefs/prefs_store.h"

#include "platform/log/debug_log.h"
#include "platform/random/random.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using teatime::CaptureSink;
using teatime::PrefsOrigin;
using teatime::PrefsStore;
using teatime::testing::ReadText;
using teatime::testing::TempFolder;
using teatime::testing::WriteText;

ino_t Inode(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// CRC-32 worked bit by bit, to seal hand-made files independently of the store's own table.
std::string Sealed(std::string body, size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    char end[40];
    std::snprintf(end, sizeof end, "end %zu %08x\n", count, static_cast<unsigned>(~crc));
    return body + end;
}

class PrefsStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return dir_ / "prefs"; }
    std::filesystem::path Backup() const { return dir_ / "prefs.bak"; }

    // Two flushed generations: the file holds Coins=2, its backup Coins=1.
    void WriteTwoGenerations() {
        PrefsStore store(File());
        store.Set("Coins", 1);
        store.Set("Life", 5);
        ASSERT_TRUE(store.Flush());
        store.Set("Coins", 2);
        ASSERT_TRUE(store.Flush());
        ASSERT_TRUE(std::filesystem::exists(Backup()));
    }

    TempFolder dir_;
};

TEST_F(PrefsStoreTest, SetGetHasDelete) {
    PrefsStore store;
    EXPECT_FALSE(store.Has("Coins"));
    EXPECT_EQ(store.Get("Coins"), 0);
    EXPECT_EQ(store.Get("Coins", 50), 50) << "the caller's default for a missing key";
    store.Set("Coins", -7);
    EXPECT_TRUE(store.Has("Coins"));
    EXPECT_EQ(store.Get("Coins", 50), -7);
    store.Set("Coins", INT32_MAX);
    EXPECT_EQ(store.Get("Coins"), INT32_MAX);
    store.Delete("Coins");
    EXPECT_FALSE(store.Has("Coins"));
    EXPECT_EQ(store.Get("Coins", 3), 3);
}

TEST_F(PrefsStoreTest, ValuesSurviveReopeningIncludingOddKeysAndExtremes) {
    const std::vector<std::pair<std::string, std::int32_t>> entries = {
        {"Life", 5},
        {"", 1},
        {"a=b", 2},
        {"100%", 3},
        {"%41", 4},
        {"line\nbreak", 5},
        {"tab\tand\rreturn", 6},
        {"end 3 00000000", 7},
        {"teatime-prefs 1", 8},
        {" spaced key ", 9},
        {"Ключ уровня", 10},
        {std::string("nul\0inside", 10), 11},
        {"del\x7f", 12},
        {"min", INT32_MIN},
        {"max", INT32_MAX},
    };
    {
        PrefsStore store(File());
        EXPECT_EQ(store.origin(), PrefsOrigin::fresh);
        for (const auto& [key, value] : entries) {
            store.Set(key, value);
        }
        store.Set("deleted", 1);
        ASSERT_TRUE(store.Flush());
        store.Delete("deleted");
        ASSERT_TRUE(store.Flush());
    }
    PrefsStore reopened(File());
    EXPECT_EQ(reopened.origin(), PrefsOrigin::file);
    EXPECT_EQ(reopened.Keys().size(), entries.size());
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(reopened.Has(key)) << key;
        EXPECT_EQ(reopened.Get(key, -1), value) << key;
    }
    EXPECT_FALSE(reopened.Has("deleted"));
    // The file stays readable: one line per entry, plain keys as they are.
    EXPECT_NE(ReadText(File()).find("\nLife=5\n"), std::string::npos);
}

TEST_F(PrefsStoreTest, NothingIsWrittenWhenNothingChanged) {
    PrefsStore store(File());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(std::filesystem::exists(File())) << "an empty first run writes no file";

    store.Set("Coins", 10);
    ASSERT_TRUE(store.Flush());
    ino_t written = Inode(File());
    ASSERT_NE(written, 0u);

    store.Set("Coins", 10);  // the same value
    store.Delete("Missing"); // nothing to delete
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Inode(File()), written);
    EXPECT_FALSE(std::filesystem::exists(Backup())) << "no second write, so no backup";

    PrefsStore reopened(File());
    EXPECT_FALSE(reopened.dirty());
    EXPECT_TRUE(reopened.Flush());
    EXPECT_EQ(Inode(File()), written);

    reopened.Set("Coins", 11);
    ASSERT_TRUE(reopened.Flush());
    EXPECT_NE(Inode(File()), written);
}

TEST_F(PrefsStoreTest, DamagedFileFallsBackToTheBackupAndIsKeptAside) {
    WriteTwoGenerations();
    std::string damaged = ReadText(File());
    damaged[damaged.find("Coins=2")] = 'K';
    WriteText(File(), damaged);

    CaptureSink log;
    PrefsStore store(File(), log.Writer());
    EXPECT_EQ(store.origin(), PrefsOrigin::backup);
    EXPECT_EQ(store.Get("Coins"), 1);
    EXPECT_EQ(store.Get("Life"), 5);
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_TRUE(log.Contains("backup"));

    auto aside = dir_.Matching("prefs.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), damaged) << "the damaged file is kept as it was";

    // The next flush makes the file whole again without touching what was set aside.
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PrefsStore(File()).origin(), PrefsOrigin::file);
    EXPECT_EQ(ReadText(aside[0]), damaged);
}

TEST_F(PrefsStoreTest, DamagedFileAndBackupGiveAnEmptyStoreAndBothAreKept) {
    WriteTwoGenerations();
    WriteText(File(), "teatime-prefs 1\nCoins=2\n"); // cut short: no end line
    WriteText(Backup(), "");                         // emptied

    CaptureSink log;
    PrefsStore store(File(), log.Writer());
    EXPECT_EQ(store.origin(), PrefsOrigin::recovered);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains("starting with empty preferences"));
    EXPECT_EQ(dir_.Matching("prefs.corrupt-").size(), 1u);
    EXPECT_EQ(dir_.Matching("prefs.bak.corrupt-").size(), 1u);

    // Later flushes must not turn a kept file into a backup or write over it.
    store.Set("Coins", 9);
    ASSERT_TRUE(store.Flush());
    store.Set("Coins", 10);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadText(dir_.Matching("prefs.corrupt-")[0]), "teatime-prefs 1\nCoins=2\n");
    EXPECT_EQ(PrefsStore(File()).Get("Coins"), 10);
}

TEST_F(PrefsStoreTest, RepeatedDamageWithinASecondKeepsEveryCopy) {
    for (int i = 0; i < 3; ++i) {
        WriteText(File(), "damaged " + std::to_string(i));
        PrefsStore store(File());
        EXPECT_EQ(store.origin(), PrefsOrigin::recovered);
    }
    std::set<std::string> kept;
    for (const auto& path : dir_.Matching("prefs.corrupt-")) {
        kept.insert(ReadText(path));
    }
    EXPECT_EQ(kept, (std::set<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

TEST_F(PrefsStoreTest, MissingFileIsRestoredFromItsBackup) {
    WriteTwoGenerations();
    std::filesystem::remove(File());
    PrefsStore store(File());
    EXPECT_EQ(store.origin(), PrefsOrigin::backup);
    EXPECT_EQ(store.Get("Coins"), 1);
}

// The text with its checksum's letters in capitals (the fixture's checksum has letters).
std::string Upper(std::string text) {
    for (size_t i = text.rfind(' ') + 1; i < text.size(); ++i) {
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}

TEST(PrefsDecodeTest, RefusesEveryKindOfDamage) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string good = Sealed("teatime-prefs 1\nA=1\nB=2\n", 2);
    ASSERT_TRUE(PrefsStore::Decode(good)) << "the hand-sealed fixture itself is valid";
    const Case cases[] = {
        {"empty", ""},
        {"wrong header", Sealed("teatime-prefs 2\nA=1\n", 1)},
        {"no end line", "teatime-prefs 1\nA=1\n"},
        {"cut inside the end line", good.substr(0, good.size() - 3)},
        {"no final line end", good.substr(0, good.size() - 1)},
        {"text after the end line", good + "C=3\n"},
        {"checksum does not match", Sealed("teatime-prefs 1\nA=1\nB=2\n", 2).replace(18, 1, "7")},
        {"count does not match", Sealed("teatime-prefs 1\nA=1\nB=2\n", 3)},
        {"line without a value", Sealed("teatime-prefs 1\nA=\n", 1)},
        {"value too large", Sealed("teatime-prefs 1\nA=2147483648\n", 1)},
        {"value with a sign", Sealed("teatime-prefs 1\nA=+1\n", 1)},
        {"value with text", Sealed("teatime-prefs 1\nA=1x\n", 1)},
        {"key twice", Sealed("teatime-prefs 1\nA=1\nA=2\n", 2)},
        {"keys out of order", Sealed("teatime-prefs 1\nB=1\nA=2\n", 2)},
        {"raw percent in a key", Sealed("teatime-prefs 1\n5%=1\n", 1)},
        {"broken escape", Sealed("teatime-prefs 1\n%4=1\n", 1)},
        {"escape of a plain character", Sealed("teatime-prefs 1\n%41=1\n", 1)},
        {"raw control character", Sealed("teatime-prefs 1\na\tb=1\n", 1)},
        {"windows line ends", Sealed("teatime-prefs 1\nA=1\r\n", 1)},
        {"checksum in capitals", Upper(good)},
        {"value with a leading zero", Sealed("teatime-prefs 1\nA=01\n", 1)},
        {"minus zero", Sealed("teatime-prefs 1\nA=-0\n", 1)},
        {"count with a leading zero", Sealed("teatime-prefs 1\nA=1\n", 1).replace(24, 1, "01")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PrefsStore::Decode(c.text)) << c.what;
    }
}

TEST_F(PrefsStoreTest, FailedWriteKeepsTheChangesAndIsLoggedOnce) {
    // The store's folder is a plain file, so nothing can be written under it.
    WriteText(dir_ / "blocked", "not a folder");
    CaptureSink log;
    PrefsStore store(dir_ / "blocked" / "prefs", log.Writer());
    store.Set("Coins", 4);
    log.Clear();
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(log.lines().size(), 1u) << "one line for the failure, not one per frame";
    EXPECT_TRUE(log.Contains("cannot save"));

    std::filesystem::remove(dir_ / "blocked");
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(log.Contains("again"));
    EXPECT_EQ(PrefsStore(dir_ / "blocked" / "prefs").Get("Coins"), 4);
}

// Generation g holds "generation" = g, "k<i>" = g * 1000 + i for 40 keys, and "odd" only on odd
// generations, so a file that mixed two generations would show it.
void SetGeneration(PrefsStore& store, std::int32_t g) {
    store.Set("generation", g);
    for (int i = 0; i < 40; ++i) {
        store.Set("k" + std::to_string(i), g * 1000 + i);
    }
    if (g % 2) {
        store.Set("odd", g);
    } else {
        store.Delete("odd");
    }
}

void ExpectOneGeneration(const PrefsStore& store, std::int32_t g) {
    EXPECT_EQ(store.Get("generation", -1), g);
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(store.Get("k" + std::to_string(i), -1), g * 1000 + i) << "key k" << i;
    }
    EXPECT_EQ(store.Has("odd"), g % 2 == 1);
}

// A child that writes generation after generation as fast as it can, reporting each one that
// was flushed through `report`.
[[noreturn]] void WriteBurst(const std::filesystem::path& file, int report) {
    PrefsStore store(file, [](std::string_view) {});
    std::int32_t g = store.Get("generation", 0);
    for (;;) {
        SetGeneration(store, ++g);
        if (!store.Flush()) {
            _exit(2);
        }
        if (::write(report, &g, sizeof g) != sizeof g) {
            _exit(3);
        }
    }
}

TEST_F(PrefsStoreTest, SurvivesBeingKilledInTheMiddleOfWrites) {
    std::uint64_t seed = teatime::Random::SeedFromClock();
    SCOPED_TRACE(testing::Message() << "kill timing seed " << seed);
    teatime::Random timing(seed);
    std::int32_t last_seen = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            WriteBurst(File(), pipe_fds[1]);
        }
        ::close(pipe_fds[1]);
        // Wait for the first flush of this round, then kill at a random moment of the burst.
        std::int32_t reported = 0;
        ASSERT_EQ(::read(pipe_fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        std::this_thread::sleep_for(std::chrono::microseconds(timing.Range(0, 20000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
        std::int32_t g = 0;
        while (::read(pipe_fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) {
            reported = g;
        }
        ::close(pipe_fds[0]);

        CaptureSink log;
        PrefsStore store(File(), log.Writer());
        EXPECT_EQ(store.origin(), PrefsOrigin::file) << "the file itself is whole";
        EXPECT_FALSE(log.Contains("damaged"));
        std::int32_t stored = store.Get("generation", -1);
        // The kill may land after a flush and before its report, never before a reported flush.
        EXPECT_TRUE(stored == reported || stored == reported + 1) << stored << " after report " << reported;
        EXPECT_GT(stored, last_seen);
        ExpectOneGeneration(store, stored);
        if (std::filesystem::exists(Backup())) {
            PrefsStore backup(Backup());
            EXPECT_EQ(backup.origin(), PrefsOrigin::file);
            ExpectOneGeneration(backup, backup.Get("generation", -1));
        }
        last_seen = stored;
    }
}

} // namespace
