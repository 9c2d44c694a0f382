/*
 * Checks a file kept as two copies, the file itself and its ".bak", against damage, failing system
 * calls and hostile names in its folder. Each test lays out a temporary folder, opens it through a
 * Harness, and compares what Load or Save reports with what then lies on the disk. The Harness
 * supplies the callbacks DurableFile works with: a check that tells good bytes from damaged ones,
 * a log that is gathered for later questions, and a hook that hears the name of a system call and
 * makes it fail by returning false. Some tests save without loading first, so Save has to work by
 * itself.
 */
#include "platform/files/durable_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using teatime::files::DurableFile;
using teatime::files::DurableFileOptions;
using teatime::files::DurableLoad;
using teatime::files::DurableOrigin;
using teatime::testing::ReadText;
using teatime::testing::TempFolder;
using teatime::testing::WriteText;

// A view without a copy, so the text must outlive the span; the string literals passed here do.
std::span<const std::byte> Bytes(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Built from pointer and length, so zero bytes in the contents are kept and an empty vector gives
// an empty string.
std::string Text(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A good copy is any text that starts with "good"; the log lines are gathered for the checks.
struct Harness {
    // An empty hook leaves the system calls alone. The default limit is 1 << 20 = 1048576 bytes,
    // far above the short texts used here.
    explicit Harness(fs::path file_path, teatime::files::CallHook hook = {}, size_t max_bytes = 1 << 20) {
        DurableFileOptions options;
        options.what = "Test file";
        options.max_bytes = max_bytes;
        // Returns nothing for a good copy and the reason for a damaged one. An empty file counts
        // as damaged, since it doesn't start with "good".
        options.check = [](std::span<const std::byte> bytes) -> std::optional<std::string> {
            if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                    .starts_with("good")) {
                return std::nullopt;
            }
            return "not good";
        };
        // Captures this, so a Harness must stay where it was built: after a copy or move the
        // callback would still write to the old one.
        options.log = [this](std::string_view line) { log.emplace_back(line); };
        options.hook = std::move(hook);
        file.emplace(std::move(file_path), std::move(options));
    }
    // Matches any part of a line, so a test depends on a phrase and not on the whole message.
    bool Logged(std::string_view part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Declared before the file so that it is destroyed after it: the file's log callback then has
    // a vector to write to for as long as the file exists.
    std::vector<std::string> log;
    std::optional<DurableFile> file;
};

// Nothing means that the name is absent, while an empty file gives an empty string. symlink_status
// looks at the name itself, so a link whose target is gone still counts as present.
std::optional<std::string> Contents(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        return std::nullopt;
    }
    return ReadText(path);
}

// Every start the file and its backup can be found in: what opening it gives, and what lies in the
// folder afterwards.
TEST(DurableFile, OpeningTakesTheNewestGoodCopyAndFinishesTheRepair) {
    struct Case {
        const char* name;
        std::optional<std::string> file, backup; // nothing: no such name
        DurableOrigin origin;
        std::string bytes;                       // what the load gives
        std::optional<std::string> file_after;   // the file after the load
        std::optional<std::string> backup_after; // the backup after the load
        std::vector<std::string> kept;           // contents of the copies kept aside
    };
    // A good file wins, and a damaged backup beside it stays where it is. Otherwise a good backup
    // is restored under the file's name. With no good copy the origin is fresh if neither name
    // existed and lost if at least one did. Copies set aside leave their old names, which is why
    // both names are empty after a loss.
    const Case cases[] = {
        {"first run", {}, {}, DurableOrigin::fresh, "", {}, {}, {}},
        {"good file", "good 2", "good 1", DurableOrigin::file, "good 2", "good 2", "good 1", {}},
        {"good file, damaged backup", "good 2", "junk", DurableOrigin::file, "good 2", "good 2", "junk", {}},
        {"damaged file, good backup",
         "junk",
         "good 1",
         DurableOrigin::backup,
         "good 1",
         "good 1",
         "good 1",
         {"junk"}},
        {"missing file, good backup", {}, "good 1", DurableOrigin::backup, "good 1", "good 1", "good 1", {}},
        {"damaged file, no backup", "junk", {}, DurableOrigin::lost, "", {}, {}, {"junk"}},
        {"both damaged", "junk 2", "junk 1", DurableOrigin::lost, "", {}, {}, {"junk 1", "junk 2"}},
        {"missing file, damaged backup", {}, "junk", DurableOrigin::lost, "", {}, {}, {"junk"}},
        {"empty file, good backup", "", "good 1", DurableOrigin::backup, "good 1", "good 1", "good 1", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // Asks whether there is a value, not whether there is text: the "empty file" row has to
        // create a file of no bytes.
        if (c.file) {
            WriteText(dir / "data", *c.file);
        }
        if (c.backup) {
            WriteText(dir / "data.bak", *c.backup);
        }
        Harness h(dir / "data");
        DurableLoad loaded = h.file->Load();
        EXPECT_EQ(loaded.origin, c.origin);
        EXPECT_EQ(Text(loaded.bytes), c.bytes);
        EXPECT_EQ(Contents(dir / "data"), c.file_after);
        EXPECT_EQ(Contents(dir / "data.bak"), c.backup_after);
        std::vector<std::string> kept;
        for (const auto& path : loaded.kept) {
            kept.push_back(ReadText(path));
        }
        // The table lists its kept contents in sorted order, so the order in which the load
        // reports them doesn't matter.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
        // Counts the names in the folder as well, so a copy set aside without being reported would
        // show.
        EXPECT_EQ(dir.Matching("data.corrupt-").size() + dir.Matching("data.bak.corrupt-").size(),
                  c.kept.size());
        EXPECT_TRUE(h.file->writable());

        // Saving afterwards never makes a damaged copy the backup.
        ASSERT_TRUE(h.file->Save(Bytes("good 3")));
        EXPECT_EQ(ReadText(dir / "data"), "good 3");
        // A missing backup passes, since after a first run or a loss there was no earlier file to
        // keep. In the row that began with a damaged backup beside a good file, the junk must be
        // gone by now.
        if (auto backup = Contents(dir / "data.bak")) {
            EXPECT_TRUE(backup->starts_with("good")) << *backup;
        }
    }
}

TEST(DurableFile, ACopyAboveTheLimitIsDamagedWithoutBeingRead) {
    TempFolder dir;
    {
        // Sparse: two gigabytes that take no room on the disk.
        int fd = ::open((dir / "data").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // The shift is done in off_t because 2 << 30 doesn't fit a 32-bit int. The result is
        // 2147483648 bytes against a limit of 1048576.
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
    }
    WriteText(dir / "data.bak", "good 1");
    int reads = 0;
    // The hook only counts here: returning true lets each call go ahead.
    Harness h(dir / "data", [&](std::string_view call) {
        reads += call == "read";
        return true;
    });
    DurableLoad loaded = h.file->Load();
    EXPECT_EQ(loaded.origin, DurableOrigin::backup);
    EXPECT_EQ(Text(loaded.bytes), "good 1");
    EXPECT_LE(reads, 2) << "only the backup is read";
    EXPECT_TRUE(h.Logged("more than the limit"));
    ASSERT_EQ(loaded.kept.size(), 1u);
    // The copy set aside keeps its full size, so it was neither cut to the limit nor dropped.
    EXPECT_EQ(fs::file_size(loaded.kept[0]), std::uintmax_t{2} << 30);
}

TEST(DurableFile, APipeUnderTheNameIsRefusedInsteadOfWaitedFor) {
    TempFolder dir;
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a load that waited would hang the test.
    ASSERT_EQ(::mkfifo((dir / "data").c_str(), 0644), 0);
    WriteText(dir / "data.bak", "good 1");
    Harness h(dir / "data");
    DurableLoad loaded = h.file->Load();
    EXPECT_EQ(loaded.origin, DurableOrigin::backup);
    // Reading the name also shows that the pipe is gone from it and a regular file has taken its
    // place.
    EXPECT_EQ(ReadText(dir / "data"), "good 1");
}

TEST(DurableFile, LinksAreFollowedOnlyInsideTheDataFolder) {
    TempFolder outside;
    // The text would pass the check, so the refusal below must come from where the link leads and
    // not from what it finds there.
    WriteText(outside / "victim", "good outside");
    TempFolder dir;
    fs::create_directory(dir / "profiles");
    WriteText(dir / "profiles" / "mine", "good inside");
    fs::create_symlink(dir / "profiles" / "mine", dir / "inside");
    fs::create_symlink(outside / "victim", dir / "outside");

    {
        Harness h(dir / "inside");
        DurableLoad loaded = h.file->Load();
        EXPECT_EQ(Text(loaded.bytes), "good inside");
        ASSERT_TRUE(h.file->Save(Bytes("good saved")));
        EXPECT_TRUE(fs::is_symlink(dir / "inside")) << "the link stays a link";
        EXPECT_EQ(ReadText(dir / "profiles" / "mine"), "good saved");
        // The backup takes its name from the link's target and lies beside it: "mine.bak" in the
        // profiles folder, not "inside.bak" next to the link.
        EXPECT_EQ(ReadText(dir / "profiles" / "mine.bak"), "good inside");
    }
    {
        Harness h(dir / "outside");
        DurableLoad loaded = h.file->Load();
        EXPECT_TRUE(loaded.bytes.empty());
        EXPECT_FALSE(h.file->writable());
        EXPECT_TRUE(h.Logged("outside the data folder"));
        std::string error;
        EXPECT_FALSE(h.file->Save(Bytes("good hostile"), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadText(outside / "victim"), "good outside");
        EXPECT_TRUE(fs::is_symlink(dir / "outside"));
    }
}

TEST(DurableFile, PlantedTemporaryAndBackupLinksAreNeverWrittenThrough) {
    TempFolder outside;
    WriteText(outside / "victim", "precious");
    TempFolder dir;
    WriteText(dir / "data", "good 1");
    // Every temporary name this process could pick first, and the old fixed one.
    fs::create_symlink(outside / "victim", dir / "data.tmp");
    // These names are made of this process's id and a number from 0 to 7. A save that opened one
    // of them without insisting on a new file would write into the victim.
    for (int n = 0; n < 8; ++n) {
        fs::create_symlink(outside / "victim",
                           dir / ("data.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
    }
    fs::create_symlink(outside / "victim", dir / "data.bak");

    Harness h(dir / "data");
    ASSERT_TRUE(h.file->Save(Bytes("good 2")));
    // The second save is needed for the backup check: it turns "good 2" into the backup, where the
    // planted link used to be.
    ASSERT_TRUE(h.file->Save(Bytes("good 3")));
    EXPECT_EQ(ReadText(outside / "victim"), "precious");
    EXPECT_EQ(ReadText(dir / "data"), "good 3");
    EXPECT_FALSE(fs::is_symlink(dir / "data.bak"));
    EXPECT_EQ(ReadText(dir / "data.bak"), "good 2");

    // Opening clears the temporary names a stopped save may leave, and reads no planted backup.
    fs::remove(dir / "data");
    fs::remove(dir / "data.bak");
    // With the file gone, the load has to turn to the backup name, which is a link out of the
    // folder again.
    fs::create_symlink(outside / "victim", dir / "data.bak");
    Harness reopened(dir / "data");
    DurableLoad loaded = reopened.file->Load();
    // Lost and not fresh: a name was there, although nothing usable came from it.
    EXPECT_EQ(loaded.origin, DurableOrigin::lost);
    EXPECT_TRUE(reopened.Logged("is a link"));
    EXPECT_TRUE(dir.Matching("data.tmp-").empty());
    EXPECT_EQ(ReadText(outside / "victim"), "precious");
}

// Where the file system refuses hard links, the damaged copy and the backup are copies instead.
TEST(DurableFile, WithoutHardLinksCopiesAreKept) {
    TempFolder dir;
    WriteText(dir / "data", "junk");
    WriteText(dir / "data.bak", "good 1");
    // Refuses only the "link" call, as a file system without hard links would, and lets the others
    // through.
    Harness h(dir / "data", [](std::string_view call) { return call != "link"; });
    DurableLoad loaded = h.file->Load();
    EXPECT_EQ(loaded.origin, DurableOrigin::backup);
    ASSERT_EQ(loaded.kept.size(), 1u);
    EXPECT_EQ(ReadText(loaded.kept[0]), "junk");
    EXPECT_EQ(ReadText(dir / "data"), "good 1");
    ASSERT_TRUE(h.file->Save(Bytes("good 2")));
    EXPECT_EQ(ReadText(dir / "data"), "good 2");
    // The load restored "good 1" as the file, so that is the text this save had to keep as the
    // backup.
    EXPECT_EQ(ReadText(dir / "data.bak"), "good 1");
    EXPECT_TRUE(dir.Matching("data.tmp-").empty());
}

// A save that fails at any one of its steps reports it and leaves the old file and backup whole.
TEST(DurableFile, AFailureAtAnyStepOfASaveLeavesTheOldCopies) {
    // Round n makes the nth system call of a save fail. The loop has no end of its own: if a save
    // made 12 calls, rounds 1 to 12 would each break one, and round 13 would find nothing left to
    // break and stop.
    for (int fail_at = 1;; ++fail_at) {
        SCOPED_TRACE(fail_at);
        TempFolder dir;
        WriteText(dir / "data", "good 2");
        WriteText(dir / "data.bak", "good 1");
        int calls = 0;
        // Only the one call fails. Those after it work again, so the save is able to clean up
        // behind itself.
        Harness h(dir / "data", [&](std::string_view) { return ++calls != fail_at; });
        std::string error;
        bool saved = h.file->Save(Bytes("good 3"), &error);
        if (calls < fail_at) {
            EXPECT_TRUE(saved);
            // Guards the test itself: if the hook were not called at all, the first round would
            // end the loop with nothing tried.
            EXPECT_GT(fail_at, 5) << "a save makes several calls";
            break;
        }
        std::string file = ReadText(dir / "data");
        std::string backup = ReadText(dir / "data.bak");
        if (!saved) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(file, "good 2");
        } else {
            // Only the flushing of the folder and the backup's second name may fail without
            // failing the save: the new file is in place.
            EXPECT_EQ(file, "good 3");
        }
        // Either text is a good older copy: the save may have failed before or after "good 2" was
        // made the backup.
        EXPECT_TRUE(backup == "good 1" || backup == "good 2") << backup;
        EXPECT_TRUE(dir.Matching("data.tmp-").empty()) << "no temporary file is left";
    }
}

} // namespace
