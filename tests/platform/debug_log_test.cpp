#include "platform/log/debug_log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/component.h"
#include "support/headless_world.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using teatime::testing::HeadlessWorld;
using teatime::testing::ReadText;
using teatime::testing::TempFolder;

TEST(DebugLogTest, LinesReachEverySinkUntilRemoved) {
    teatime::DebugLog log;
    auto first = std::make_shared<teatime::CaptureSink>();
    auto second = std::make_shared<teatime::CaptureSink>();
    log.AddSink(first);
    log.AddSink(second);
    log.Write("Start New Life Timer");
    log.RemoveSink(second.get());
    log.Write("RenewField");
    EXPECT_EQ(first->lines(), (std::vector<std::string>{"Start New Life Timer", "RenewField"}));
    EXPECT_EQ(second->lines(), (std::vector<std::string>{"Start New Life Timer"}));
}

// Logs one line when it starts.
class Speaker : public teatime::Component {
  public:
    std::string line;
    void Start() override { Log(line); }
};

TEST(DebugLogTest, EachEngineLogsToItsOwnSinks) {
    TempFolder tmp;
    teatime::DebugLog first_log;
    teatime::DebugLog second_log;
    auto first_file = std::make_shared<teatime::FileSink>(tmp / "first.log");
    ASSERT_TRUE(first_file->is_open());
    first_log.AddSink(first_file);
    auto second_lines = std::make_shared<teatime::CaptureSink>();
    second_log.AddSink(second_lines);
    HeadlessWorld first;
    HeadlessWorld second;
    first.engine.SetLogSink(first_log.Writer());
    second.engine.SetLogSink(second_log.Writer());

    first.engine.CreateObject("board").AddComponent<Speaker>().line = "state wait";
    second.engine.CreateObject("board").AddComponent<Speaker>().line = "Escape Cherry";
    first.engine.LoadScene("nowhere"); // the engine's own diagnostics share its game's log
    first.RunFrames(1);
    second.RunFrames(1);

    const std::string written = ReadText(tmp / "first.log");
    EXPECT_TRUE(written.starts_with("state wait\nLoadScene \"nowhere\" failed")) << written;
    EXPECT_EQ(written.find("Escape Cherry"), std::string::npos);
    EXPECT_EQ(second_lines->lines(), (std::vector<std::string>{"Escape Cherry"}));
}

// The game's console takes warnings and errors only, its log file every line, each with the same
// text: the bare numbers of the lives timer stay in the file, a damaged preferences file and a scene
// that cannot load reach the console too.
TEST(DebugLogTest, AConsoleForWarningsTakesProblemsAndTheFileEveryLine) {
    TempFolder tmp;
    teatime::DebugLog log;
    auto console = std::make_shared<teatime::CaptureSink>();
    auto file = std::make_shared<teatime::CaptureSink>();
    log.AddSink(console, teatime::LogSeverity::warning);
    log.AddSink(file);
    HeadlessWorld world;
    world.engine.SetLogSink(log.Writer());
    world.engine.CreateObject("timers").AddComponent<Speaker>().line = "707317";
    world.engine.LoadScene("nowhere");
    world.RunFrames(1);
    teatime::testing::WriteText(tmp / "prefs.txt", "damaged");
    teatime::PrefsStore prefs(tmp / "prefs.txt", world.engine.Logger());

    const std::vector<std::string> everything = file->lines();
    const std::vector<std::string> problems = console->lines();
    EXPECT_TRUE(file->Contains("707317"));
    EXPECT_FALSE(console->Contains("707317"));
    EXPECT_TRUE(console->Contains("LoadScene \"nowhere\" failed"));
    EXPECT_TRUE(console->Contains("prefs.txt"));
    EXPECT_TRUE(console->Contains("no valid file or backup"));
    // Every console line is a line of the file, word for word.
    for (const std::string& line : problems) {
        EXPECT_NE(std::find(everything.begin(), everything.end(), line), everything.end()) << line;
    }
    EXPECT_LT(problems.size(), everything.size());
}

// A writer made from a function of the line alone takes every line, whatever its severity; an empty one
// is false, and WriteLine sends its lines to standard error instead.
TEST(DebugLogTest, AWriterOfLinesAloneTakesEverySeverity) {
    std::vector<std::string> lines;
    const teatime::LogWriter writer = [&lines](std::string_view line) { lines.emplace_back(line); };
    teatime::WriteLine(writer, "RenewField");
    teatime::WriteLine(writer, "cannot save", teatime::LogSeverity::warning);
    teatime::WriteLine(writer, "no window", teatime::LogSeverity::error);
    EXPECT_EQ(lines, (std::vector<std::string>{"RenewField", "cannot save", "no window"}));
    EXPECT_FALSE(teatime::LogWriter());
}

TEST(DebugLogTest, FileAppendsAcrossRunsAndRollsOverPastItsLimit) {
    TempFolder tmp;
    auto path = tmp / "teatime.log";
    teatime::testing::WriteText(path, "earlier run\n");
    {
        teatime::FileSink sink(path, 64);
        sink.Write("0123456789"); // 12 + 11 bytes: still within the limit
        for (int i = 0; i < 20; ++i) {
            sink.Write("line " + std::to_string(i));
        }
    }
    std::string current = ReadText(path);
    std::string older = ReadText(tmp / "teatime.log.1");
    EXPECT_LE(current.size(), 64u);
    EXPECT_LE(older.size(), 64u);
    EXPECT_TRUE(current.ends_with("line 19\n")) << current;
    // Nothing is lost at the seam: the older file ends where the current one starts.
    int first_current = std::stoi(current.substr(5));
    EXPECT_TRUE(older.ends_with("line " + std::to_string(first_current - 1) + "\n")) << older;
    EXPECT_FALSE(std::filesystem::exists(tmp / "teatime.log.2"));
}

TEST(DebugLogTest, LinesFromManyThreadsArriveWhole) {
    teatime::DebugLog log;
    auto sink = std::make_shared<teatime::CaptureSink>();
    log.AddSink(sink);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i) {
                log.Write("job " + std::to_string(t) + " move " + std::to_string(i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    auto lines = sink->lines();
    ASSERT_EQ(lines.size(), 2000u);
    for (const auto& line : lines) {
        ASSERT_TRUE(line.starts_with("job ")) << line;
    }
}

} // namespace
