// A thread plays its playouts on one engine, reset between them: a playout that follows others on that
// engine plays, event for event, as the same playout on a new engine.

#include "board/level_file.h"
#include "board/level_json.h"
#include "platform/input/input_recording.h"
#include "sim/playout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace teatime::sim {
namespace {

const std::filesystem::path kData = std::filesystem::path(TEATIME_SOURCE_TESTS_DIR) / "tools/sim/data";

struct Played {
    std::string trace;
    PlayoutResult result;
};

Played PlayTraced(PlayoutOptions options) {
    std::ostringstream out;
    options.trace = &out;
    Played played;
    played.result = Play(options);
    played.trace = out.str();
    return played;
}

// On a thread of its own: its engine is new, and after `before` it has played those first.
Played OnNewThread(const PlayoutOptions& options, const std::vector<PlayoutOptions>& before = {}) {
    Played played;
    std::thread thread([&] {
        for (const PlayoutOptions& o : before) {
            PlayTraced(o);
        }
        played = PlayTraced(options);
    });
    thread.join();
    return played;
}

TEST(SimReuse, APlayoutAfterOthersOnTheThreadsEnginePlaysAsOnANewEngine) {
    const auto levels = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    ASSERT_TRUE(static_cast<bool>(levels));
    ASSERT_FALSE(levels->tutorials.empty());
    std::string error;
    std::optional<InputRecording> recording = InputRecording::Load(kData / "first_level.replay.json", error);
    ASSERT_TRUE(recording.has_value()) << error;

    const auto shipped = [&](size_t index, Policy policy, uint64_t seed) {
        PlayoutOptions o;
        o.level = levels->levels[index];
        o.collection_index = static_cast<int32_t>(index);
        o.seed = seed;
        o.policy = policy;
        return o;
    };
    // The level of the first tutorial, with its dialogue and its forced moves.
    const TutorialData& tutorial = levels->tutorials.front();
    PlayoutOptions taught = shipped(static_cast<size_t>(tutorial.level), Policy::greedy, 2);
    taught.tutorial = tutorial.moves;
    PlayoutOptions boosted = shipped(12, Policy::random, 3);
    boosted.boosters = LevelBoosters{true, true, true};
    boosted.check_invariants = true;
    PlayoutOptions bar = shipped(20, Policy::greedy, 9);
    bar.bar_boosters = BoosterCounts{1, 1, 1, 1};
    bar.swaps = {ScriptedMove(LevelBooster::hammer, Move{{3, 3}, {3, 3}}), Move{{4, 4}, {5, 4}},
                 ScriptedMove(LevelBooster::free_swap, Move{{2, 2}, {3, 2}}),
                 ScriptedMove(LevelBooster::mix, Move{})};
    PlayoutOptions replayed;
    ASSERT_TRUE(LevelFromJson(recording->header["level"], replayed.level, error)) << error;
    replayed.seed = recording->header["seed"].get<uint64_t>();
    replayed.replay = &*recording;

    const struct {
        const char* name;
        PlayoutOptions options;
    } cases[] = {
        {"a tutorial level with its dialogue", taught},
        {"start boosters, the board checked every frame", boosted},
        {"the bar's boosters among scripted swaps", bar},
        {"a recorded game replayed", replayed},
        {"a late level played to its end", shipped(levels->levels.size() - 1, Policy::greedy, 1)},
    };
    // Played first on the reused engine: games of other sizes, one ended at its first turn (no moves),
    // the rest of the cases.
    std::vector<PlayoutOptions> before = {shipped(5, Policy::random, 4)};
    PlayoutOptions unplayed = shipped(30, Policy::greedy, 5);
    unplayed.policy.reset();
    before.push_back(unplayed);
    for (const auto& c : cases) {
        before.push_back(c.options);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Played fresh = OnNewThread(c.options);
        const Played reused = OnNewThread(c.options, before);
        ASSERT_NE(fresh.trace.find("\"ev\":\"end\""), std::string::npos);
        EXPECT_EQ(fresh.trace, reused.trace);
        EXPECT_EQ(fresh.result.result, reused.result.result);
        EXPECT_EQ(fresh.result.frames, reused.result.frames);
        EXPECT_EQ(fresh.result.moves_used, reused.result.moves_used);
        EXPECT_EQ(fresh.result.violations, reused.result.violations);
        EXPECT_EQ(fresh.result.skipped_swaps, reused.result.skipped_swaps);
    }
}

} // namespace
} // namespace teatime::sim
