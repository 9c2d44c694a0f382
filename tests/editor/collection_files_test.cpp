// The level editor's save and load: the JSON and the stream kept in step as `teatime-levels build` keeps
// them, a time-stamped backup of every collection replaced, and nothing written outside its folders.

#include "board/level_file.h"
#include "board/level_json.h"
#include "editor/collection_files.h"
#include "editor/editor.h"
#include "platform/files/resource_loader.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

namespace teatime {
namespace {

using namespace std::chrono_literals;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;
namespace fs = std::filesystem;

// The first save test asserts that this path exists before it runs the tool, so the tool has to be
// built before the tests are run.
const fs::path kTool = fs::path(TEATIME_BINARY_DIR) / "tools/levels/teatime-levels";

// Two levels of different sizes with every kind of cell and element the editor paints.
AllLevels SmallCollection() {
    AllLevels levels;
    // Level 3 is stored before level 1, so a save or load that sorted the levels by number would
    // no longer compare equal.
    for (int32_t n : {3, 1}) {
        LevelSave level;
        level.level_name = n;
        // Level 3 is 7 by 5 and level 1 is 5 by 8, so swapped sides show in either direction. Both
        // leave room for column 4 and row 2, which the cells set below need.
        level.field = Grid2D<CellType>(n == 3 ? 7 : 5, n == 3 ? 5 : 8, CellType::open);
        level.elements = Grid2D<int32_t>(level.field.width, level.field.height, 0);
        level.field.at(0, 0) = CellType::hole;
        level.field.at(1, 0) = CellType::ice;
        level.field.at(2, 0) = CellType::wood_box;
        level.field.at(3, 0) = CellType::wood_ice;
        level.field.at(4, 0) = CellType::cookie;
        level.field.at(4, 1) = CellType::blot;
        level.elements.at(1, 1) = element_code::carton_box;
        level.elements.at(1, 2) = element_code::cake_box;
        level.elements.at(2, 2) = element_code::cyan;
        level.max_types = 5;
        level.goal_ices = 2;
        level.goal_red = 12;
        level.steps = 20 + n;
        level.two_star_score = 3000;
        level.three_star_score = 5000;
        // True for level 1 and false for level 3, so both values of the flag make the round trip.
        level.hard_level = n == 1;
        levels.levels.push_back(level);
    }
    return levels;
}

// The members are built in the order they are declared, so temp has to stay first: root and
// backups are made from it. The constructor creates root because CollectionFolder::Open refuses a
// folder that does not exist. The backup folder is not created here.
struct Folders {
    TempFolder temp;
    fs::path root = temp / "collection";
    fs::path backups = temp / "data" / "level-backups";
    Folders() { fs::create_directories(root); }
    CollectionFolder Open() const {
        std::string error;
        std::optional<CollectionFolder> folder = CollectionFolder::Open(root, backups, &error);
        EXPECT_TRUE(folder.has_value()) << error;
        return *folder;
    }
    std::vector<fs::path> Backups() const {
        std::vector<fs::path> names;
        // The iterator throws when the backup folder does not exist, so call this after a save
        // that made a backup. It takes in every entry, which lets a count of the names reveal a
        // stray file.
        for (const auto& entry : fs::directory_iterator(backups)) {
            names.push_back(entry.path().filename());
        }
        // A directory is read in no particular order. Sorting by name gives the order of the
        // saves, since a name starts with the time and ends with a counter.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Save takes the time as an argument, so a fixed one makes the backup names predictable: this
// gives 20260625-120000 in the name, and one second more gives 20260625-120001.
const auto kNoon = std::chrono::system_clock::time_point(std::chrono::seconds(1782388800)); // 2026-06-25 12:00:00 UTC

TEST(EditorSave, SavedThenLoadedGivesTheSameCollectionAndTheStreamOfTeatimeLevelsBuild) {
    Folders f;
    const CollectionFolder folder = f.Open();
    std::string error;
    ASSERT_TRUE(folder.Save(SmallCollection(), kNoon, &error)) << error;
    const std::optional<AllLevels> loaded = folder.Load(&error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(*loaded, SmallCollection());
    // The first level is number 3, the one that is 7 wide and 5 high.
    EXPECT_EQ(loaded->levels[0].field.width, 7) << "width and height kept apart";
    EXPECT_EQ(loaded->levels[0].field.height, 5);

    // The stream is what the tool builds from the JSON the editor wrote, byte for byte.
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is not built";
    const fs::path built = f.temp / "tool.bytes";
    // The tool gets the JSON that Save wrote and a separate output path, so the editor's own
    // stream stays as it was for the comparison.
    const testing::ToolRun run = testing::RunTool(
        kTool.string() + " build " + folder.JsonPath().string() + " " + built.string(), f.temp / "stderr");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadText(folder.BytesPath()), ReadText(built));
    const auto stream = ReadLevelsFile(folder.BytesPath());
    ASSERT_TRUE(stream);
    // Equal bytes show that the two writers agree. Reading the stream back shows that it also
    // holds the right levels.
    EXPECT_EQ(*stream, SmallCollection());
    EXPECT_EQ(ReadText(folder.JsonPath()), CollectionText(SmallCollection()));
}

TEST(EditorSave, TheShippedCollectionIsWrittenBackAsItIsKept) {
    // Saving the shipped collection unchanged leaves both files as they are in the repository, its
    // tutorials included.
    const fs::path assets(TEATIME_ASSETS_DIR);
    const std::string json = ReadText(assets / "levels" / "collection.json");
    AllLevels levels;
    std::string error;
    // An ordered_json keeps the keys in the order of the file, unlike the plain json type, which
    // sorts them.
    ASSERT_TRUE(LevelsFromJson(nlohmann::ordered_json::parse(json), levels, error)) << error;
    EXPECT_EQ(CollectionText(levels), json);

    Folders f;
    fs::create_directories(f.root / "levels");
    WriteText(f.root / "levels" / "collection.json", json);
    const CollectionFolder folder = f.Open();
    const std::optional<AllLevels> loaded = folder.Load(&error);
    ASSERT_TRUE(loaded) << error;
    // With no tutorials the comparison further down would hold between two empty lists and prove
    // nothing.
    ASSERT_FALSE(loaded->tutorials.empty()) << "the shipped collection teaches its first levels";
    ASSERT_TRUE(folder.Save(*loaded, kNoon, &error)) << error;
    EXPECT_EQ(ReadText(folder.JsonPath()), json);
    const std::optional<AllLevels> again = folder.Load(&error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->tutorials, loaded->tutorials);
    // This ties the two committed files together: a change to collection.json without a rebuilt
    // Levels.bytes, or the other way round, fails here.
    EXPECT_EQ(ReadText(folder.BytesPath()), ReadText(assets / "Levels.bytes"));
}

TEST(EditorSave, LoadsTheStreamWhenThereIsNoJsonAndNothingFromAnEmptyFolder) {
    Folders f;
    const CollectionFolder folder = f.Open();
    std::string error;
    // With neither file there, Load succeeds and gives a collection without levels. The two checks
    // that follow keep that apart from a failed load, which gives no value at all.
    const std::optional<AllLevels> empty = folder.Load(&error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->levels.empty());
    WriteText(folder.BytesPath(), "not a stream");
    EXPECT_FALSE(folder.Load(&error)) << "a damaged stream is not taken for an empty collection";
    EXPECT_NE(error.find("Levels.bytes"), std::string::npos) << error;
    ASSERT_TRUE(WriteLevelsFile(folder.BytesPath(), SmallCollection()));
    // This compares the optional itself with the collection, so a failed load counts as unequal
    // and is not dereferenced.
    EXPECT_EQ(folder.Load(&error), SmallCollection());
    // The shipped resource, read by the editor's own loader: every level of the committed JSON, in order.
    const fs::path assets(TEATIME_ASSETS_DIR);
    const auto shipped = editor::LoadLevels(files::ResourceLoader({assets}), &error);
    ASSERT_TRUE(shipped) << error;
    AllLevels committed;
    ASSERT_TRUE(LevelsFromJson(nlohmann::ordered_json::parse(ReadText(assets / "levels" / "collection.json")),
                               committed, error));
    EXPECT_EQ(*shipped, committed);
    // A valid stream still lies in the folder at this point. Broken JSON has to be reported as an
    // error and not passed over in favour of the stream, or the next save would replace the newer
    // work.
    WriteText(folder.JsonPath(), "{\"levels\": [");
    EXPECT_FALSE(folder.Load(&error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

TEST(EditorSave, EverySaveWithinOneSecondBacksUpTheCollectionItReplacesUnderANewName) {
    Folders f;
    const CollectionFolder folder = f.Open();
    std::string error;
    AllLevels levels = SmallCollection();
    const auto first = folder.Save(levels, kNoon, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(first->backup.empty()) << "nothing to back up the first time";
    std::vector<std::string> replaced;
    for (int32_t steps : {31, 32, 33}) {
        // Read before the save, which overwrites the file. The first pass keeps the text with 23
        // steps and saves 31, the second keeps 31 and saves 32, and the third keeps 32 and saves
        // 33.
        replaced.push_back(ReadText(folder.JsonPath()));
        levels.levels[0].steps = steps;
        // The 400 ms do not show in the name. All three saves fall in the same second, and the
        // last three digits are a counter: 000, 001, 002.
        const auto saved = folder.Save(levels, kNoon + 400ms, &error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(ReadText(saved->backup), replaced.back()) << "the backup holds the collection replaced";
    }
    const std::vector<fs::path> names = f.Backups();
    // Four saves give three backups, as the first had nothing to replace. A wrong count ends the
    // test here, before the names are indexed.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "collection-20260625-120000-000.json");
    EXPECT_EQ(names[1], "collection-20260625-120000-001.json");
    EXPECT_EQ(names[2], "collection-20260625-120000-002.json");
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ReadText(f.backups / names[i]), replaced[i]) << "in the order of the saves";
    }
    // A name already taken (by another editor, say) is skipped, and what is there stays.
    WriteText(f.backups / "collection-20260625-120001-000.json", "someone else's");
    // The levels are the same as in the last save, yet a backup is still expected. The new second
    // starts its counter at 000, which is taken, so the name ends in 001.
    ASSERT_TRUE(folder.Save(levels, kNoon + 1s, &error)) << error;
    EXPECT_EQ(ReadText(f.backups / "collection-20260625-120001-000.json"), "someone else's");
    // With this one the folder holds five files: three from the loop, the planted one and this.
    EXPECT_TRUE(fs::exists(f.backups / "collection-20260625-120001-001.json"));
    // No temporary file is left behind.
    EXPECT_EQ(f.Backups().size(), 5u);
}

TEST(EditorSave, BackupNamesSortInTheOrderOfTime) {
    // The times ascend and cross a minute, an hour and two year ends, from December 2025 to July
    // 2027. The step from 9 to 10 seconds would sort wrongly if the seconds were not padded with a
    // zero.
    const std::chrono::system_clock::time_point times[] = {kNoon - 24h * 200, kNoon - 1s, kNoon, kNoon + 9s,
                                                           kNoon + 10s, kNoon + 24h * 400};
    std::vector<std::string> names;
    for (const auto t : times) {
        for (int n : {0, 1, 10, 999}) {
            names.push_back(CollectionFolder::BackupName(t, n));
        }
    }
    // is_sorted accepts equal neighbours, so the next check looks for them. In a sorted list any
    // two equal names stand side by side.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "no two alike";
}

TEST(EditorSave, AFailedBackupWritesNothing) {
    Folders f;
    const CollectionFolder folder = f.Open();
    std::string error;
    ASSERT_TRUE(folder.Save(SmallCollection(), kNoon, &error)) << error;
    const std::string before = ReadText(folder.JsonPath());
    const std::string stream = ReadText(folder.BytesPath());
    // remove_all does not mind if the folder was never made, which matters because a first save
    // has nothing to back up. The plain file put in its place then keeps a backup folder from
    // being created there.
    fs::remove_all(f.backups);
    WriteText(f.backups, "a file where the backup folder was");
    AllLevels changed = SmallCollection();
    // The second level had 21 steps, so a save that got through would change both files. Save
    // therefore has to make the backup before it writes either of them.
    changed.levels[1].steps = 44;
    EXPECT_FALSE(folder.Save(changed, kNoon + 2s, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(folder.JsonPath()), before);
    EXPECT_EQ(ReadText(folder.BytesPath()), stream);
}

TEST(EditorSave, RefusesNamesThatLeadOutOfTheCollectionFolder) {
    struct Case {
        const char* name;
        std::function<void(const Folders&)> plant;
    };
    const Case cases[] = {
        {"the levels folder is a link to another folder",
         [](const Folders& f) {
             fs::create_directories(f.temp / "elsewhere");
             fs::create_directory_symlink(f.temp / "elsewhere", f.root / "levels");
         }},
        {"collection.json is a link to a file outside",
         [](const Folders& f) {
             fs::create_directories(f.root / "levels");
             WriteText(f.temp / "elsewhere" / "collection.json", "precious");
             fs::create_symlink(f.temp / "elsewhere" / "collection.json", f.root / "levels" / "collection.json");
         }},
        {"Levels.bytes is a link to a file outside",
         [](const Folders& f) {
             WriteText(f.temp / "elsewhere" / "Levels.bytes", "precious");
             fs::create_symlink(f.temp / "elsewhere" / "Levels.bytes", f.root / "Levels.bytes");
         }},
    };
    // Maps every regular file under elsewhere to its text. Comparing two such maps catches a file
    // that was added, removed or rewritten, whatever order the folder is read in.
    const auto outside = [](const Folders& f) {
        std::map<fs::path, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(f.temp / "elsewhere")) {
            if (entry.is_regular_file()) {
                files[entry.path()] = ReadText(entry.path());
            }
        }
        return files;
    };
    for (const Case& c : cases) {
        // Each case gets folders of its own, so one planted link cannot cause the refusal expected
        // of the next.
        Folders f;
        fs::create_directories(f.temp / "elsewhere");
        c.plant(f);
        // Taken after the plant, so the "precious" files are in it and an overwritten one shows.
        const auto before = outside(f);
        // Opening is expected to succeed with the links in place; it is the save that refuses
        // them.
        const CollectionFolder folder = f.Open();
        std::string error;
        EXPECT_FALSE(folder.Save(SmallCollection(), kNoon, &error)) << c.name;
        // A save can fail for other reasons, so the message has to name this one.
        EXPECT_NE(error.find("outside"), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(outside(f), before) << c.name << ": nothing outside is written";
    }
    std::string error;
    EXPECT_FALSE(CollectionFolder::Open("/nonexistent/teatime", "/tmp", &error));
}

} // namespace
} // namespace teatime
