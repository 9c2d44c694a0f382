/*
 * Worker threads claim numbered playouts under one mutex, play them with the lock released and add
 * the results to a shared report. A claim remembers the generation it was made in; Start() and
 * Cancel() advance that number, so a result returning under a newer one is dropped. Playout n uses
 * seed_ + n, so a run covers the same seeds whichever thread plays them.
 */
#include "editor/difficulty_run.h"

#include <algorithm>
#include <exception>

namespace teatime {

int32_t DifficultyReport::MovesPercentile(int p) const {
    if (moves_used.empty()) {
        return 0;
    }
    std::vector<int32_t> sorted = moves_used;
    std::sort(sorted.begin(), sorted.end());
    // Dividing after adding 99 rounds the rank up: 7 runs at p = 50 give 449 / 100 = 4, the fourth
    // smallest. p = 0 gives rank 0, which is read as the first.
    const size_t rank = (sorted.size() * static_cast<size_t>(p) + 99) / 100;
    return sorted[rank == 0 ? 0 : rank - 1];
}

namespace {

// An exception leaving a thread's function would end the program, so it becomes text for the
// report.
BotPlayout PlayOne(const level_bot& bot, const LevelSave& level, uint64_t seed, std::string& error) {
    try {
        return bot.Play(level, seed);
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}

} // namespace

difficulty_run::difficulty_run(const level_bot& bot, int threads, int32_t playouts, uint64_t seed)
    : bot_(bot), playouts_(std::max(1, playouts)), seed_(seed) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        threads_.emplace_back([this] { Work(); });
    }
}

difficulty_run::~difficulty_run() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void difficulty_run::Start(const LevelSave& level, uint64_t revision) {
    {
        const std::lock_guard guard(lock_);
        ++generation_;
        level_ = std::make_shared<const LevelSave>(level);
        next_ = 0;
        report_ = DifficultyReport{};
        report_.revision = revision;
        report_.planned = playouts_;
    }
    wake_.notify_all();
}

void difficulty_run::Cancel() {
    const std::lock_guard guard(lock_);
    ++generation_;
    level_.reset();
}

DifficultyReport difficulty_run::Report() const {
    const std::lock_guard guard(lock_);
    return report_;
}

std::pair<uint64_t, int32_t> difficulty_run::Progress() const {
    const std::lock_guard guard(lock_);
    return {report_.revision, report_.error.empty() ? report_.runs : -1};
}

void difficulty_run::Work() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [this] { return stopping_ || (level_ && next_ < playouts_); });
        if (stopping_) {
            return;
        }
        const uint64_t generation = generation_;
        // This reference keeps the level alive during the unlocked playout, even if Start() or
        // Cancel() replaces level_.
        const std::shared_ptr<const LevelSave> level = level_;
        const uint64_t seed = seed_ + static_cast<uint64_t>(next_++);
        guard.unlock();
        std::string error;
        const BotPlayout playout = PlayOne(bot_, *level, seed, error);
        guard.lock();
        if (generation != generation_) {
            continue; // the level changed while this playout ran
        }
        if (!error.empty()) {
            report_.error = error;
            // Without a level the wait condition stays false, so no thread claims another playout
            // until Start().
            level_.reset();
            continue;
        }
        ++report_.runs;
        report_.wins += playout.won ? 1 : 0;
        ++report_.stars[static_cast<size_t>(std::clamp(playout.stars, 0, 3))];
        report_.moves_used.push_back(playout.moves_used);
    }
}

} // namespace teatime
