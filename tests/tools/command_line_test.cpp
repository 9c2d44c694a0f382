// The command lines of the game and its tools as a user types them: one line saying what is wrong,
// then the usage, and exit code 2; --help prints the usage and succeeds; output that cannot be
// written fails.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_tool.h"
#include "support/temp_folder.h"

namespace teatime {
namespace {

// Runs the built programs from the build tree through the shell and checks the exit code and both
// output streams. A test makes a TempFolder, RunTool joins program, arguments and an optional
// output redirection into one shell line, and the test compares the ToolRun that comes back.
// Standard error passes through a file in that folder which the next run overwrites, so runs that
// share a folder must go one after another. The tests that start the game itself for some frames
// call testing::RunTool directly and also read teatime.log from the data folder.
const std::filesystem::path kBin = TEATIME_BINARY_DIR;

using testing::ToolRun;

// Runs `program` with `args` (already quoted for the shell), standard output to `out_to` when given.
ToolRun RunTool(const testing::TempFolder& dir, const std::string& program, const std::string& args,
                const std::string& out_to = "") {
    // The output redirection comes before the 2> that testing::RunTool appends. With out_to
    // "/dev/full" the shell line ends in ">/dev/full" followed by that 2>, so the pipe carries
    // nothing and ToolRun::out stays empty.
    return testing::RunTool((kBin / program).string() + " " + args + (out_to.empty() ? "" : " >" + out_to),
                            dir / "stderr");
}

TEST(CommandLines, BadUsageSaysWhyInOneLineThenTheUsage) {
    struct Case {
        const char* program;
        const char* args;
        const char* why; // the first line of standard error, after "<program>: "
    };
    // Values are refused by range as well as by form: 2147483647 fits a 32-bit int yet lies above
    // the 1000000 that --runs takes. In "--runs -5" the -5 counts as the option's value, not as
    // another option. The shell splits args at spaces, so "--runs 3 --runs 4" arrives as four
    // arguments and an empty string as none.
    const Case cases[] = {
        {"teatime", "--frobnicate", "unknown option --frobnicate"},
        {"teatime", "stray", "unexpected argument \"stray\""},
        {"teatime", "--frames", "--frames needs a value"},
        {"teatime", "--frames=-3", "--frames needs a whole number from 1 to 100000000, not \"-3\""},
        {"teatime", "--fullscreen=yes", "--fullscreen takes no value, not \"yes\""},
        {"teatime", "--seed abc", "--seed needs a whole number from 0 to 18446744073709551615, not \"abc\""},
        {"tools/sim/teatime-sim", "--jobs 100000",
         "--jobs needs a whole number from 1 to 256, not \"100000\""},
        {"tools/sim/teatime-sim", "--runs 2147483647",
         "--runs needs a whole number from 1 to 1000000, not \"2147483647\""},
        {"tools/sim/teatime-sim", "--soak=2147483647",
         "--soak needs a whole number from 1 to 1000000, not \"2147483647\""},
        {"tools/sim/teatime-sim", "--runs -5", "--runs needs a whole number from 1 to 1000000, not \"-5\""},
        {"tools/sim/teatime-sim", "--level 0",
         "--level needs a whole number from 1 to 2147483647, not \"0\""},
        {"tools/sim/teatime-sim", "--swap=1,2,3", "--swap takes X1,Y1,X2,Y2, not \"1,2,3\""},
        {"tools/sim/teatime-sim", "--swap", "--swap needs a value"},
        {"tools/sim/teatime-sim", "--hammer 3", "--hammer takes X,Y, not \"3\""},
        {"tools/sim/teatime-sim", "--black-cookie=a,b", "--black-cookie takes X,Y, not \"a,b\""},
        {"tools/sim/teatime-sim", "--free-swap 1,1,2", "--free-swap takes X1,Y1,X2,Y2, not \"1,1,2\""},
        {"tools/sim/teatime-sim", "--mix=2", "--mix takes no value, not \"2\""},
        {"tools/sim/teatime-sim", "--replay x.json --mix",
         "--swap and the boosters do not go with --replay: a recording carries its own input"},
        {"tools/sim/teatime-sim", "--policy=clever", "--policy is random or greedy, not \"clever\""},
        {"tools/sim/teatime-sim", "--frobnicate", "unknown option --frobnicate"},
        {"tools/sim/teatime-sim", "level.json", "unexpected argument \"level.json\""},
        {"tools/sim/teatime-sim", "--runs 3 --runs 4", "--runs is given twice"},
        {"tools/levels/teatime-levels", "", "no command: dump, build or check"},
        {"tools/levels/teatime-levels", "frobnicate x", "unknown command \"frobnicate\""},
        {"tools/levels/teatime-levels", "dump", "dump needs 1 file"},
        {"tools/levels/teatime-levels", "dump a b", "dump takes only 1 file"},
        {"tools/levels/teatime-levels", "build one", "build needs 2 files"},
        {"tools/levels/teatime-levels", "dump --verbose x", "unknown option --verbose"},
        {"tools/levels/teatime-levels", "check --save x",
         "check reads a level collection; --save goes with dump and build"},
        {"tools/levels/teatime-levels", "dump --save=yes x", "--save takes no value, not \"yes\""},
    };
    testing::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args);
        const ToolRun run = RunTool(dir, c.program, c.args);
        EXPECT_EQ(run.code, 2);
        // A program names itself without its folder: "tools/sim/teatime-sim" must report as
        // "teatime-sim".
        const std::string name = std::filesystem::path(c.program).filename().string();
        const std::string first_line = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(first_line, name + ": " + c.why);
        // The usage has to start right after the first line break. For "teatime: unknown option
        // --frobnicate" the line has 36 characters, the break is at index 36 and "usage:" must be
        // found at 37; a second line of explanation would push it further.
        EXPECT_EQ(run.err.find("usage:"), first_line.size() + 1) << run.err;
        // A bad command line leaves standard output empty, so a program reading from a pipe never
        // takes the message for data.
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(CommandLines, HelpPrintsTheUsageAndSucceeds) {
    testing::TempFolder dir;
    for (const char* program : {"teatime", "tools/sim/teatime-sim", "tools/levels/teatime-levels"}) {
        SCOPED_TRACE(program);
        const ToolRun run = RunTool(dir, program, "--help");
        EXPECT_EQ(run.code, 0);
        // Help that was asked for is a result and goes to standard output; the same usage after a
        // mistake goes to standard error.
        EXPECT_TRUE(run.out.starts_with("usage: ")) << run.out;
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
}

// The languages --help gives as examples are ones the game has texts for: an example that falls back
// to English misleads.
TEST(CommandLines, HelpNamesOnlyLanguagesTheGameHas) {
    testing::TempFolder dir;
    const ToolRun run = RunTool(dir, "teatime", "--help");
    const auto line_at = run.out.find("--lang CODE");
    // This has to stop the test, since substr throws when its start is npos.
    ASSERT_NE(line_at, std::string::npos) << run.out;
    const std::string line = run.out.substr(line_at, run.out.find('\n', line_at) - line_at);
    const auto open = line.find('(');
    // When there is no opening bracket, the search starts at npos and finds nothing either, so the
    // one assertion below covers both.
    const auto close = line.find(')', open);
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << line;
    const std::string list = line.substr(open + 1, close - open - 1);
    int examples = 0;
    // Splits the list at its commas. For "de, fr" the first comma is at 2, giving "de", and at
    // moves to 3; the next search finds none, min turns npos into the size 6, the slice " fr"
    // loses its blank, and at becomes 7, which ends the loop.
    for (size_t at = 0; at < list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        std::string code = list.substr(at, comma - at);
        code.erase(0, code.find_first_not_of(' '));
        SCOPED_TRACE(code);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(TEATIME_ASSETS_DIR) /
                                                     "localisation" / (code + ".json")));
        ++examples;
        at = comma + 1;
    }
    // Without a lower limit an empty pair of brackets would pass, as the loop would have checked
    // nothing.
    EXPECT_GE(examples, 2) << line;
}

// The game's console shows its warnings and errors, word for word as in the log file; the debug lines
// (the uptime reading, "ADS Loaded") go to teatime.log only, unless --verbose asks for every line.
TEST(CommandLines, TheGameConsoleShowsProblemsOnlyUnlessVerbose) {
    struct Case {
        const char* what;
        const char* options;
        bool debug_on_console;
    };
    const Case cases[] = {{"plain", "", false}, {"verbose", "--verbose", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so the log read below can only come from this run.
        testing::TempFolder dir;
        std::filesystem::create_directory(dir / "data");
        // A damaged preferences file: a problem the player should see.
        testing::WriteText(dir / "data" / "prefs.txt", "damaged");
        // The variables must stand before the program in the shell line, which the local RunTool
        // cannot do because it puts the program first. SDL's dummy drivers let the game run
        // without a display or a sound device, and --frames ends the run by itself.
        const ToolRun run =
            testing::RunTool("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + (kBin / "teatime").string() +
                                 " --frames 90 --data-dir " + (dir / "data").string() + " " + c.options,
                             dir / "stderr");
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string log = testing::ReadText(dir / "data" / "teatime.log");
        EXPECT_NE(log.find("ADS Loaded\n"), std::string::npos) << log;
        // Comparing the two truth values checks both directions: the line must be on the console
        // with --verbose and must be missing without it. The log file has it in both cases.
        EXPECT_EQ(run.err.find("ADS Loaded\n") != std::string::npos, c.debug_on_console) << run.err;
        // The lives timer's bare uptime reading: a line of digits.
        bool bare_number = false;
        for (size_t at = 0; at < run.err.size();) {
            const size_t end = std::min(run.err.find('\n', at), run.err.size());
            const std::string line = run.err.substr(at, end - at);
            // A line counts when it has a digit and holds nothing but digits and minus signs:
            // "-512" counts, "Level 3" does not. The first half is needed for blank lines, which
            // contain no other character either.
            bare_number |= line.find_first_of("0123456789") != std::string::npos &&
                           line.find_first_not_of("-0123456789") == std::string::npos;
            at = end + 1;
        }
        EXPECT_EQ(bare_number, c.debug_on_console) << run.err;
        // The text includes its line break, so nothing may follow the message on its line. It must
        // reach the console even without --verbose, unlike the debug lines.
        const std::string damage = "Preferences: no valid file or backup; starting with empty preferences\n";
        EXPECT_NE(run.err.find(damage), std::string::npos) << run.err;
        EXPECT_NE(log.find(damage), std::string::npos) << log;
    }
}

// A run started on the map or a level makes the lobby's long-lived objects first, as a player's run
// does: without the loading manager the map had no levels to show.
TEST(CommandLines, TheGameStartedOnTheMapHasItsLevels) {
    testing::TempFolder dir;
    std::filesystem::create_directory(dir / "data");
    const ToolRun run =
        testing::RunTool("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + (kBin / "teatime").string() +
                             " --frames 60 --scene map --data-dir " + (dir / "data").string(),
                         dir / "stderr");
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string log = testing::ReadText(dir / "data" / "teatime.log");
    // The next check, that a message is missing, would also hold for an empty log; this one proves
    // that the run logged something.
    EXPECT_NE(log.find("Test Events\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Map: no loading manager"), std::string::npos) << log;
}

TEST(CommandLines, OutputThatCannotBeWrittenFails) {
    testing::TempFolder dir;
    const std::string levels = (std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes").string();
    // The pairs must all have one type for the braced list to work, hence the explicit std::string
    // around "--help"; the other arguments are strings already through the + with levels.
    for (const auto& [program, args] : {std::pair{"tools/levels/teatime-levels", "dump " + levels},
                                        std::pair{"tools/levels/teatime-levels", "check " + levels},
                                        std::pair{"tools/levels/teatime-levels", std::string("--help")},
                                        std::pair{"tools/sim/teatime-sim", "--level 1 --levels " + levels}}) {
        SCOPED_TRACE(std::string(program) + " " + args);
        // Every write to /dev/full fails as if the disk were full. Output that is not going to a
        // terminal is usually buffered, so a short text such as the help may meet the error only
        // when it is flushed; a tool has to check that last step too.
        const ToolRun run = RunTool(dir, program, args, "/dev/full");
        // The command line itself is right here, so the code is 1 and not the 2 of a usage
        // mistake.
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("cannot write the output"), std::string::npos) << run.err;
    }
}

TEST(CommandLines, TheSimulatorRefusesALevelTheBoardCannotBuild) {
    testing::TempFolder dir;
    // Seven columns and no rows.
    testing::WriteText(dir / "flat.json",
                       R"({"level_name":1,"hard_level":false,"field":[[],[],[],[],[],[],[]],
        "elements":[[],[],[],[],[],[],[]],"max_types":4,"goal_score":100,"goal_ices":0,"goal_cherrys":0,
        "goal_apples":0,"goal_pink":0,"goal_violet":0,"goal_red":0,"goal_orange":0,"goal_cyan":0,"goal_blue":0,
        "steps":20,"one_star_score":10,"two_star_score":20,"three_star_score":30})");
    // The file is well-formed JSON with its goals and steps filled in, so the refusal has to come
    // from the size of the board. The message gives columns before rows, 7 x 0, and the code is 1
    // because the options were correct.
    const ToolRun run = RunTool(dir, "tools/sim/teatime-sim", "--level-json " + (dir / "flat.json").string());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot be played: the board is empty (7 x 0)"), std::string::npos) << run.err;
}

} // namespace
} // namespace teatime
