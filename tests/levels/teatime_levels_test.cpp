// The teatime-levels tool as a user runs it: exit codes, messages, and dump/build/dump identity.

#include "board/level_file.h"
#include "platform/files/atomic_file.h"
#include "progress/map_file.h"
#include "support/run_tool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace teatime {
namespace {

const std::filesystem::path kTool = std::filesystem::path(TEATIME_BINARY_DIR) / "tools/levels/teatime-levels";

using testing::RunTool;
using testing::ToolRun;

class TeatimeLevelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool << " is not built";
        char pattern[] = "/tmp/teatime-levels-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the tool with `args` (already quoted for the shell).
    ToolRun Tool(const std::string& args) { return RunTool(kTool.string() + " " + args, dir_ / "stderr"); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    static std::string Text(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static void WriteBytes(const std::string& path, const std::vector<std::byte>& bytes) {
        ASSERT_TRUE(files::AtomicReplace(path, bytes, false));
    }

    std::filesystem::path dir_;
};

AllLevels TwoLevels() {
    AllLevels levels;
    for (int32_t n = 0; n < 2; ++n) {
        LevelSave level;
        level.level_name = n + 1;
        level.field = Grid2D<CellType>(4 + n, 3);
        level.elements = Grid2D<int32_t>(4 + n, 3);
        level.field.at(0, 2) = CellType::ice;
        level.elements.at(3, 0) = element_code::cherry;
        level.max_types = 4;
        level.goal_ices = 1;
        level.steps = 20;
        levels.levels.push_back(level);
    }
    return levels;
}

TEST_F(TeatimeLevelsTest, BadUsageExitsWithTwo) {
    const char* cases[] = {
        "", "frobnicate x", "dump", "dump a b", "build only-one", "check --save x", "dump --verbose x"};
    for (const char* args : cases) {
        ToolRun run = Tool(args);
        EXPECT_EQ(run.code, 2) << args;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << args;
    }
}

TEST_F(TeatimeLevelsTest, BadFilesExitWithOneAndSayWhere) {
    Write(Path("garbage"), "not a stream at all");
    WriteBytes(Path("map.sav"), EncodeMap(Map{}));
    Write(Path("bad.json"), "{\"levels\":[{\"level_name\":1}]}");
    Write(Path("broken.json"), "{\"levels\":[");
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"dump " + Path("missing"), "cannot read"},
        {"dump " + Path("garbage"), "not a level collection: offset 0"},
        {"dump " + Path("map.sav"), "the root is an object of class Map, not AllLevels"},
        {"dump --save " + Path("garbage"), "not a map progress file: offset 0"},
        {"check " + Path("garbage"), "offset 0"},
        {"build " + Path("bad.json") + " " + Path("out"), "level 0: has no member \"hard_level\""},
        {"build " + Path("broken.json") + " " + Path("out"), "not valid JSON"},
        {"build " + Path("missing") + " " + Path("out"), "cannot read"},
    };
    for (const Case& c : cases) {
        ToolRun run = Tool(c.args);
        EXPECT_EQ(run.code, 1) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.args;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
}

TEST_F(TeatimeLevelsTest, DumpBuildDumpGivesTheSameJson) {
    WriteBytes(Path("levels.bytes"), EncodeLevels(TwoLevels()));
    ToolRun first = Tool("dump " + Path("levels.bytes"));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out.substr(0, 30), "{\"levels\":[\n{\"level_name\":1,\"h");
    Write(Path("levels.json"), first.out);
    ASSERT_EQ(Tool("build " + Path("levels.json") + " " + Path("rebuilt.bytes")).code, 0);
    ToolRun second = Tool("dump " + Path("rebuilt.bytes"));
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out, first.out);
    auto rebuilt = files::ReadAll(Path("rebuilt.bytes"));
    ASSERT_TRUE(rebuilt);
    auto levels = DecodeLevels(*rebuilt);
    ASSERT_TRUE(levels) << levels.error().Describe();
    EXPECT_EQ(*levels, TwoLevels());
}

TEST_F(TeatimeLevelsTest, SaveDumpBuildDumpGivesTheSameJson) {
    const std::string json =
        "{\"datas\":[\n{\"level_num\":0,\"stars_count\":2,\"score_count\":900,\"coins_drop\":false}"
        "\n],\n\"coins\":[\n{\"count\":15,\"x_pos\":1.5,\"y_pos\":-2.25}\n]}\n";
    Write(Path("map.json"), json);
    ASSERT_EQ(Tool("build --save " + Path("map.json") + " " + Path("save.sav")).code, 0);
    ToolRun dump = Tool("dump --save " + Path("save.sav"));
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, json);

    // Building over an existing file keeps the previous copy beside it.
    ASSERT_EQ(Tool("build --save " + Path("map.json") + " " + Path("save.sav")).code, 0);
    EXPECT_TRUE(std::filesystem::exists(Path("save.sav.bak")));
}

TEST_F(TeatimeLevelsTest, CheckListsEveryUnplayableLevel) {
    AllLevels levels = TwoLevels();
    WriteBytes(Path("good.bytes"), EncodeLevels(levels));
    ToolRun good = Tool("check " + Path("good.bytes"));
    EXPECT_EQ(good.code, 0) << good.out << good.err;
    EXPECT_EQ(good.out, "2 levels, all playable\n");

    levels.levels[1].max_types = 9;
    levels.levels[1].goal_ices = 0;
    WriteBytes(Path("bad.bytes"), EncodeLevels(levels));
    ToolRun bad = Tool("check " + Path("bad.bytes"));
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "level 1 (level_name 2): max_types is 9, not 1 to 6\n"
                       "level 1 (level_name 2): no goal: every goal count is 0\n");

    // Five colours in play never deal blue, so a blue goal cannot be met.
    levels = TwoLevels();
    levels.levels[0].max_types = 5;
    levels.levels[0].goal_ices = 0;
    levels.levels[0].goal_blue = 10;
    WriteBytes(Path("blue.bytes"), EncodeLevels(levels));
    ToolRun blue = Tool("check " + Path("blue.bytes"));
    EXPECT_EQ(blue.code, 1);
    EXPECT_EQ(blue.out,
              "level 0 (level_name 1): goal_blue is 10 but max_types 5 deals no blue and only 0 blue "
              "are preset: the goal cannot be met\n");

    // A goal the level screen will not count is a note: the level still plays.
    levels = TwoLevels();
    levels.levels[1].goal_score = 500;
    WriteBytes(Path("noted.bytes"), EncodeLevels(levels));
    ToolRun noted = Tool("check " + Path("noted.bytes"));
    EXPECT_EQ(noted.code, 0) << noted.err;
    EXPECT_EQ(noted.out, "level 1 (level_name 2): note: goal_ices " +
                             std::to_string(levels.levels[1].goal_ices) +
                             " is not counted: the level's goal is its score\n2 levels, all playable\n");
}

} // namespace
} // namespace teatime
