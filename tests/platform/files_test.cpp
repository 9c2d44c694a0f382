/*
 * Tests how the program finds its folders and files: the folder for saved data, the basic file
 * operations, the lookup of resources by name and the choice between installed and built game
 * files. The environment is passed in as a function, so most cases run on made-up variables and
 * temporary folders and leave the user's own data alone. Two tests look at the real surroundings
 * instead: one at the asset folders named by the build, one at the running test program. Where a
 * call takes an error string, the tests also check that the message names the path or variable
 * concerned.
 */
#include "platform/files/data_directories.h"
#include "platform/files/file_system.h"
#include "platform/files/game_files.h"
#include "platform/files/resource_loader.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using teatime::Environment;
using teatime::files::ResourceLoader;
using teatime::testing::ReadText;
using teatime::testing::TempFolder;
using teatime::testing::WriteText;

// The returned function owns its map, so it can outlive the call. An absent name gives nothing and
// a name set to "" gives an empty string, a difference two of the cases below depend on.
Environment FakeEnvironment(std::map<std::string, std::string, std::less<>> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        // Looking up a string_view without building a string works because the map compares with
        // std::less<>.
        auto it = vars.find(name);
        if (it == vars.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(DataDirectoriesTest, PersistentFolderFollowsTheEnvironment) {
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> env;
        std::optional<std::string> expected;
    };
    // The sources in falling order: TEATIME_DATA_DIR taken exactly as given, XDG_DATA_HOME with
    // "teatime/Teatime/" added, then HOME with ".local/share/" in between. A variable set to
    // nothing falls through to the next one.
    const Case cases[] = {
        {"home only", {{"HOME", "/home/ann"}}, "/home/ann/.local/share/teatime/Teatime/"},
        {"XDG_DATA_HOME first",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}},
         "/data/teatime/Teatime/"},
        {"empty XDG_DATA_HOME is unset",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}},
         "/home/ann/.local/share/teatime/Teatime/"},
        {"TEATIME_DATA_DIR wins",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}, {"TEATIME_DATA_DIR", "/t/run1"}},
         "/t/run1"},
        {"empty TEATIME_DATA_DIR is unset",
         {{"HOME", "/home/ann"}, {"TEATIME_DATA_DIR", ""}},
         "/home/ann/.local/share/teatime/Teatime/"},
        {"nothing to go on", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto dir = teatime::files::DefaultPersistentDir(FakeEnvironment(c.env));
        ASSERT_EQ(dir.has_value(), c.expected.has_value()) << c.what;
        if (dir) {
            // Compared as text, so the closing slash of the derived folders counts.
            EXPECT_EQ(dir->string(), *c.expected) << c.what;
        }
    }
}

TEST(DataDirectoriesTest, PreparingCreatesTheFolderAndTheOverrideWins) {
    TempFolder tmp;
    auto env = FakeEnvironment({{"TEATIME_DATA_DIR", (tmp / "from-env").string()}});
    auto from_env = teatime::files::PreparePersistentDir(std::nullopt, env);
    ASSERT_TRUE(from_env);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "from-env"));

    // The environment still names a folder, so this shows the setting taking precedence. Neither
    // "a" nor "b" exists yet, so missing parents have to be created too.
    auto from_setting = teatime::files::PreparePersistentDir(tmp / "a" / "b", env);
    ASSERT_TRUE(from_setting);
    EXPECT_EQ(*from_setting, tmp / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "a" / "b"));

    // A regular file where a parent folder is needed makes the creation fail for any user, which
    // denied permissions would not do for root.
    WriteText(tmp / "file", "x");
    std::string error;
    EXPECT_FALSE(teatime::files::PreparePersistentDir(tmp / "file" / "sub", env, &error));
    EXPECT_NE(error.find("file/sub"), std::string::npos) << error;
    // With neither a setting nor any variable there is no folder to choose, and the message tells
    // the user which variable to set.
    EXPECT_FALSE(teatime::files::PreparePersistentDir(std::nullopt, FakeEnvironment({}), &error));
    EXPECT_NE(error.find("TEATIME_DATA_DIR"), std::string::npos) << error;
}

TEST(FileSystemTest, CreateRenameAndRemove) {
    TempFolder tmp;
    auto file = tmp / "save.sav";
    ASSERT_TRUE(teatime::files::CreateFile(file));
    EXPECT_TRUE(teatime::files::IsRegularFile(file));
    // Gives the file contents between the two CreateFile calls, so that a second call that emptied
    // it would be noticed.
    WriteText(file, "progress");
    EXPECT_TRUE(teatime::files::CreateFile(file));
    EXPECT_EQ(ReadText(file), "progress") << "creating an existing file keeps its contents";

    ASSERT_TRUE(teatime::files::Rename(file, tmp / "moved.sav"));
    EXPECT_FALSE(teatime::files::Exists(file));
    EXPECT_EQ(ReadText(tmp / "moved.sav"), "progress");

    std::string error;
    EXPECT_FALSE(teatime::files::Rename(tmp / "missing", tmp / "other", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_TRUE(teatime::files::Remove(tmp / "moved.sav"));
    EXPECT_FALSE(teatime::files::Exists(tmp / "moved.sav"));
}

class ResourceLoaderTest : public ::testing::Test {
  protected:
    // Two roots with "words.txt" in both show which one is searched first. The secret lies beside
    // the roots, one level up from each, while "secret.txt.bytes" inside has a name that merely
    // looks similar.
    void SetUp() override {
        WriteText(tmp_ / "assets" / "Levels.bytes", "levels");
        WriteText(tmp_ / "assets" / "scenes" / "lobby.json", "{\"lobby\":1}");
        WriteText(tmp_ / "assets" / "notes", "no extension");
        WriteText(tmp_ / "assets" / "words.txt", "source words");
        WriteText(tmp_ / "generated" / "words.txt", "generated words");
        WriteText(tmp_ / "generated" / "sounds" / "pop.bytes", "pop");
        WriteText(tmp_ / "secret.txt", "outside the roots");
        WriteText(tmp_ / "assets" / "secret.txt.bytes", "inside");
        // The roots are searched in this order. Until this line the loader is a default-made one
        // without these roots, so the files are written first.
        loader_ = ResourceLoader({tmp_ / "assets", tmp_ / "generated"});
    }

    TempFolder tmp_;
    ResourceLoader loader_;
};

TEST_F(ResourceLoaderTest, FindsNamesWithAndWithoutExtensionsThroughTheRoots) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
    };
    // A name may leave out its extension, and the files found that way end in .bytes, .json and
    // .txt. The exact file name works as well, as "Levels.bytes" and the bare "notes" show.
    const Case cases[] = {
        {"Levels", "levels"},
        {"Levels.bytes", "levels"},
        {"scenes/lobby", "{\"lobby\":1}"},
        {"./scenes/lobby", "{\"lobby\":1}"},
        {"notes", "no extension"},
        {"words", "source words"}, // the first root wins
        {"sounds/pop", "pop"},     // found in the second root
        {"scenes", std::nullopt},  // a folder is no resource
        {"Missing", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loader_.LoadText(c.name), c.text) << c.name;
    }
    auto bytes = loader_.Load("Levels");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 6u);
}

TEST_F(ResourceLoaderTest, RefusesNamesThatEscapeTheRoots) {
    const std::string absolute = (tmp_ / "secret.txt").string();
    // Several of these would lead to the secret file, which does exist, so finding nothing means
    // that the name was refused. "scenes/.." would stay inside the root and is refused all the
    // same: a \"..\" part is not resolved first. Backslashes get the same treatment as slashes.
    const char* names[] = {"../secret",
                           "../secret.txt",
                           "scenes/../../secret",
                           "..",
                           "scenes/..",
                           "sounds/../../secret.txt",
                           absolute.c_str(),
                           "/etc/hostname",
                           "..\\secret",
                           "scenes\\..\\lobby",
                           ""};
    for (const char* name : names) {
        EXPECT_FALSE(ResourceLoader::IsSafeName(name)) << name;
        EXPECT_FALSE(loader_.Locate(name)) << name;
    }
    // The length of 20 is 6 letters, the zero byte and the 13 characters after it. Without it the
    // string would end at the zero byte and become "Levels", a name that does resolve.
    EXPECT_FALSE(loader_.Locate(std::string("Levels\0/../../secret", 20)));
    // Dots inside a name are ordinary characters.
    EXPECT_EQ(loader_.LoadText("secret.txt"), "inside");
    // Only a part that is exactly ".." is refused; "a..b" and "c.." merely contain dots.
    EXPECT_TRUE(ResourceLoader::IsSafeName("a..b/c.."));
}

TEST(ResourceLoaderAssetsTest, LevelsResourceIsTheShippedCollection) {
    ResourceLoader loader({TEATIME_ASSETS_DIR, TEATIME_GENERATED_ASSETS_DIR});
    std::filesystem::path shipped = std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes";
    // The collection may be absent from a source tree, and then the test is skipped rather than
    // failed.
    if (!std::filesystem::exists(shipped)) {
        GTEST_SKIP() << "no level collection in " << TEATIME_ASSETS_DIR << " yet";
    }
    // The generated folder is a root too, so this also checks that the shipped file is the one
    // found for the name.
    EXPECT_EQ(loader.Locate("Levels"), shipped);
}

} // namespace

TEST(GameFileRootsTest, AnInstalledProgramReadsTheFolderBesideItAndABuiltOneTheBuildTree) {
    TempFolder tmp;
    WriteText(tmp / "prefix" / "share" / "teatime" / "scenes" / "lobby.json", "{}");
    WriteText(tmp / "prefix" / "bin" / "teatime", "");
    // A folder named like the data folder but without the game's scenes is not an installation.
    WriteText(tmp / "half" / "share" / "teatime" / "sounds" / "pop.wav", "");
    WriteText(tmp / "build" / "teatime", "");
    // Neither folder is created: the build tree is handed back as given, without a check that it
    // exists.
    const std::vector<std::filesystem::path> build_tree = {tmp / "src" / "assets", tmp / "build" / "assets"};
    struct Case {
        std::filesystem::path program;
        std::vector<std::filesystem::path> roots;
    };
    // The relative folder is taken from the program's own folder: "prefix/bin" with
    // "../share/teatime" gives "prefix/share/teatime", already without the dots. An empty path
    // stands for a program whose place is unknown and gets the build tree.
    const Case cases[] = {
        {tmp / "prefix" / "bin" / "teatime", {tmp / "prefix" / "share" / "teatime"}},
        {tmp / "half" / "bin" / "teatime", build_tree},
        {tmp / "build" / "teatime", build_tree},
        {{}, build_tree},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(teatime::files::GameFileRoots(c.program, "../share/teatime", build_tree), c.roots)
            << c.program;
    }
}

TEST(GameFileRootsTest, TheRunningProgramIsThisTestProgram) {
    const std::filesystem::path self = teatime::files::RunningProgram();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(self));
    // Ties the test to the name of the test executable, so renaming that target means changing
    // this line too.
    EXPECT_EQ(self.filename(), "teatime_tests");
}
