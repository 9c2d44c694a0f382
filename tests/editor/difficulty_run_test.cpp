// The difficulty panel's playouts: counted for the level as it stands, and an edit cancels the run of the
// level as it was.

#include "editor/difficulty_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace teatime {
namespace {

// A bot whose playouts of a level wait until the test lets that level's playouts end; each one reports
// the level's number as its moves, so a count of the wrong level shows.
class GatedBot final : public level_bot {
  public:
    BotPlayout Play(const LevelSave& level, uint64_t seed) const override {
        std::unique_lock guard(lock_);
        ++started_[level.level_name];
        changed_.notify_all();
        changed_.wait(guard, [&] { return open_.count(level.level_name) > 0; });
        if (level.level_name == kBroken) {
            throw std::runtime_error("the game scene does not load");
        }
        return BotPlayout{seed % 2 == 0, level.level_name, static_cast<int32_t>(seed % 4), 100};
    }
    void Open(int32_t level) {
        const std::lock_guard guard(lock_);
        open_[level] = true;
        changed_.notify_all();
    }
    int Started(int32_t level) const {
        const std::lock_guard guard(lock_);
        const auto it = started_.find(level);
        return it == started_.end() ? 0 : it->second;
    }
    void WaitStarted(int32_t level, int count) const {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return started_[level] >= count; });
    }
    static constexpr int32_t kBroken = 99;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    mutable std::map<int32_t, int> started_;
    std::map<int32_t, bool> open_;
};

LevelSave Level(int32_t name) {
    LevelSave level;
    level.level_name = name;
    return level;
}

template <class F> bool Eventually(F done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(DifficultyRun, AnEditCancelsThePlayoutsOfTheLevelAsItWas) {
    GatedBot bot;
    difficulty_run run(bot, 2, 10);
    run.Start(Level(1), 5);
    bot.WaitStarted(1, 2); // both threads busy with the old level
    run.Start(Level(2), 6);
    bot.Open(2);
    bot.Open(1); // the old playouts end after the edit
    ASSERT_TRUE(Eventually([&] { return run.Report().Complete(); }));
    const DifficultyReport report = run.Report();
    EXPECT_EQ(report.revision, 6u);
    EXPECT_EQ(report.runs, 10);
    EXPECT_EQ(report.moves_used, std::vector<int32_t>(10, 2)) << "only the new level's playouts count";
    EXPECT_EQ(bot.Started(1), 2) << "no playout of the old level began after the edit";
    EXPECT_EQ(bot.Started(2), 10);
    EXPECT_EQ(report.wins, 5) << "seeds 1 to 10, every even one a win";
    EXPECT_EQ(report.stars[0] + report.stars[1] + report.stars[2] + report.stars[3], 10);
    EXPECT_EQ(report.MovesPercentile(50), 2);
}

TEST(DifficultyRun, CancelStopsTheRunAndABotThatCannotPlayIsReported) {
    GatedBot bot;
    {
        difficulty_run run(bot, 3, 50);
        run.Start(Level(3), 1);
        bot.WaitStarted(3, 3);
        run.Cancel();
        bot.Open(3);
        ASSERT_TRUE(Eventually([&] { return bot.Started(3) == 3; }));
        EXPECT_EQ(run.Report().runs, 0) << "playouts that ended after the cancel are not counted";
    } // the destructor joins the threads with no playout left
    EXPECT_EQ(bot.Started(3), 3);

    difficulty_run run(bot, 2, 20);
    bot.Open(GatedBot::kBroken);
    run.Start(Level(GatedBot::kBroken), 2);
    ASSERT_TRUE(Eventually([&] { return !run.Report().error.empty(); }));
    EXPECT_EQ(run.Report().error, "the game scene does not load");
    EXPECT_EQ(run.Report().runs, 0);
    EXPECT_LE(bot.Started(GatedBot::kBroken), 2) << "the run stops at the first failure";
}

} // namespace
} // namespace teatime
