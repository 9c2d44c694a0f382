#pragma once

// difficulty_run: the bot's playouts of the level being edited, on a few threads of their own, so the
// editor's frames never wait for them. Start() cancels the run in progress and begins anew on a copy of
// the level: playouts already under way finish on their threads but are not counted, and no further
// playout of the old level begins. Report() is a copy of what is counted so far; it takes a lock held
// only while a finished playout is added.
//
// The threads are the run's own: they are made at construction and joined at destruction, which waits
// for the playouts under way (a bot playout is a fraction of a second).

#include "editor/level_bot.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace teatime {

struct DifficultyReport {
    // The editor's revision of the level the figures are for; 0 before the first Start().
    uint64_t revision = 0;
    int32_t planned = 0;
    int32_t runs = 0;
    int32_t wins = 0;
    std::array<int32_t, 4> stars{}; // runs that earned 0, 1, 2 and 3 stars
    std::vector<int32_t> moves_used;
    // Why a playout could not be made, when one could not; the run then stops.
    std::string error;

    bool Complete() const { return runs >= planned; }
    double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
    // The p-th percentile (0 to 100) of the moves used, nearest rank; 0 without runs.
    int32_t MovesPercentile(int p) const;
};

class difficulty_run {
  public:
    difficulty_run(const level_bot& bot, int threads, int32_t playouts, uint64_t seed = 1);
    ~difficulty_run();
    difficulty_run(const difficulty_run&) = delete;
    difficulty_run& operator=(const difficulty_run&) = delete;

    void Start(const LevelSave& level, uint64_t revision);
    // Cancels the run in progress; Report() keeps its figures, marked for the revision it had.
    void Cancel();
    DifficultyReport Report() const;
    // The revision and the runs counted so far, without copying the figures.
    std::pair<uint64_t, int32_t> Progress() const;

  private:
    void Work();

    const level_bot& bot_;
    const int32_t playouts_;
    const uint64_t seed_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    uint64_t generation_ = 0;
    std::shared_ptr<const LevelSave> level_;
    int32_t next_ = 0;
    DifficultyReport report_;
    std::vector<std::thread> threads_;
};

} // namespace teatime
