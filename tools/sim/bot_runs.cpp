/*
 * Plays a batch of bot playouts on several threads and condenses them into one summary. RunMany's
 * workers draw run numbers from a shared counter and store each result in the slot of that number;
 * after all threads are joined, the slots are merged in run order. ToJson then prints the totals
 * and uses Percentile for the spread of moves and scores.
 */
#include "sim/bot_runs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

namespace teatime::sim {

// Takes the values by copy because it sorts them, leaving the summary's lists in run order. An
// empty list gives 0.
int32_t RunSummary::Percentile(std::vector<int32_t> values, int p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // Rounds size * p / 100 up to a rank counted from 1. Ten values at p 90 give (900 + 99) / 100
    // = 9, the ninth smallest, at index 8. For p 0 the rank is 0, and the smallest value is used.
    const size_t rank = (values.size() * static_cast<size_t>(p) + 99) / 100;
    return values[rank == 0 ? 0 : rank - 1];
}

std::string RunSummary::ToJson() const {
    std::ostringstream o;
    const auto spread = [&](const char* name, const std::vector<int32_t>& v) {
        o << ",\"" << name << "\":{\"p10\":" << Percentile(v, 10) << ",\"p50\":" << Percentile(v, 50)
          << ",\"p90\":" << Percentile(v, 90) << ",\"max\":" << Percentile(v, 100) << '}';
    };
    o << "{\"runs\":" << runs << ",\"wins\":" << wins << ",\"win_rate\":" << WinRate() << ",\"stars\":["
      << stars[0] << ',' << stars[1] << ',' << stars[2] << ',' << stars[3] << ']';
    spread("moves_used", moves_used);
    spread("score", scores);
    o << ",\"violations\":" << violations.size() << ",\"jobs\":" << jobs << ",\"seconds\":" << seconds
      << ",\"playouts_per_second\":" << (seconds > 0.0 ? runs / seconds : 0.0) << '}';
    return o.str();
}

RunSummary RunMany(const std::vector<LevelSave>& levels, uint64_t seed, int32_t runs, int32_t jobs,
                   Policy policy, bool check_invariants, LevelBoosters boosters, int32_t first_index) {
    RunSummary summary;
    summary.jobs = std::max(1, jobs);
    if (levels.empty() || runs <= 0) {
        return summary;
    }
    // One slot per run, sized before the threads start: workers write to different elements, so
    // they need no lock.
    std::vector<PlayoutResult> results(static_cast<size_t>(runs));
    std::atomic<int32_t> next{0};
    std::mutex failure_lock;
    std::string failure;
    const auto work = [&] {
        for (int32_t i = next++; i < runs; i = next++) {
            PlayoutOptions options;
            const size_t k = static_cast<size_t>(i) % levels.size();
            options.level = levels[k];
            options.collection_index = first_index >= 0 ? first_index + static_cast<int32_t>(k) : -1;
            options.boosters = boosters;
            // The seed depends on the run's number, not on the thread that takes it.
            options.seed = seed + static_cast<uint64_t>(i);
            options.policy = policy;
            options.check_invariants = check_invariants;
            try {
                results[static_cast<size_t>(i)] = Play(options);
            } catch (const std::exception& e) {
                const std::lock_guard lock(failure_lock);
                failure = e.what();
                // Makes the other workers stop after their current playout. If several fail, the
                // last message stored is the one thrown.
                next = runs;
            }
        }
    };
    GameSceneText(); // read once before the threads share it
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: 4 jobs start 3 threads.
    for (int32_t j = 1; j < summary.jobs; ++j) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& t : threads) {
        t.join();
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!failure.empty()) {
        throw std::runtime_error(failure);
    }
    for (int32_t i = 0; i < runs; ++i) {
        const PlayoutResult& r = results[static_cast<size_t>(i)];
        ++summary.runs;
        summary.wins += r.result == "win" ? 1 : 0;
        ++summary.stars[std::clamp(r.stars, 0, 3)];
        summary.moves_used.push_back(r.moves_used);
        summary.scores.push_back(r.score);
        for (const std::string& v : r.violations) {
            summary.violations.push_back(
                "level " + std::to_string(levels[static_cast<size_t>(i) % levels.size()].level_name) +
                ", seed " + std::to_string(seed + static_cast<uint64_t>(i)) + ", " + v);
        }
    }
    return summary;
}

} // namespace teatime::sim
