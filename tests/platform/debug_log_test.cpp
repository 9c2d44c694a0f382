#include "platform/log/debug_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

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

TEST(DebugLogTest, GameLogCanBeCapturedAndWrittenToAFile) {
    TempFolder tmp;
    auto file = std::make_shared<teatime::FileSink>(tmp / "teatime.log");
    ASSERT_TRUE(file->is_open());
    teatime::DebugLog::Default().AddSink(file);
    {
        teatime::ScopedLogCapture capture;
        teatime::Log("state wait");
        teatime::Log("Escape Cherry");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"state wait", "Escape Cherry"}));
    }
    teatime::Log("after the capture");
    teatime::DebugLog::Default().RemoveSink(file.get());
    teatime::Log("after the file");
    EXPECT_EQ(ReadText(tmp / "teatime.log"), "state wait\nEscape Cherry\nafter the capture\n");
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
