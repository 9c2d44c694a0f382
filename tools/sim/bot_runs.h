#pragma once

// Many playouts of one level by the bot, spread over threads (one engine per playout, one thread per
// job), and the summary of how they went.

#include "sim/playout.h"

#include <string>
#include <vector>

namespace teatime::sim {

struct RunSummary {
    int32_t runs = 0;
    int32_t wins = 0;
    int32_t stars[4] = {}; // how many runs earned 0, 1, 2 and 3 stars
    std::vector<int32_t> moves_used;
    std::vector<int32_t> scores;
    std::vector<std::string> violations;
    double seconds = 0.0;
    int32_t jobs = 1;

    double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
    // The p-th percentile (0..100) of sorted values, nearest rank.
    static int32_t Percentile(std::vector<int32_t> values, int p);
    std::string ToJson() const;
};

// Runs `runs` playouts of the levels `levels` (run i plays levels[i % size] with seed `seed + i`), each
// beginning with the start boosters `boosters`. With `first_index` 0 or more, levels[k] is the collection's
// level first_index + k and opens with its dialogue; -1: levels from elsewhere.
RunSummary RunMany(const std::vector<LevelSave>& levels, uint64_t seed, int32_t runs, int32_t jobs,
                   Policy policy, bool check_invariants, LevelBoosters boosters = {}, int32_t first_index = -1);

} // namespace teatime::sim
