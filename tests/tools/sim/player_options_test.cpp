// The player's comfort options change what the board shows, never what it does: a playout with reduced
// motion and a high-contrast board gives the same trace as one without, while it really makes fewer
// effects (no firework bursts).

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "board/level_file.h"
#include "platform/engine.h"
#include "sim/playout.h"

namespace teatime::sim {
namespace {

struct Outcome {
    std::string trace;
    uint64_t objects_made = 0;
};

Outcome PlayWith(const LevelSave& level, uint64_t seed, bool comfort) {
    std::ostringstream out;
    PlayoutOptions options;
    options.level = level;
    options.seed = seed;
    options.policy = Policy::greedy;
    options.trace = &out;
    options.player.reduced_motion = comfort;
    options.player.high_contrast = comfort;
    Outcome run;
    options.after_frame = [&run](const Engine& engine) { run.objects_made = engine.ObjectsMade(); };
    Play(options);
    run.trace = out.str();
    return run;
}

TEST(SimPlayerOptions, ReducedMotionAndHighContrastLeaveTheTraceAsItWas) {
    const auto levels = ReadLevelsFile(std::filesystem::path(TEATIME_ASSETS_DIR) / "Levels.bytes");
    ASSERT_TRUE(static_cast<bool>(levels));
    bool fewer_effects_seen = false;
    // A few levels and seeds: enough cascades for fireworks, colour bombs for lightning.
    for (size_t index : {0u, 4u, 9u}) {
        ASSERT_LT(index, levels->levels.size());
        for (uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(index + 1) + " seed " + std::to_string(seed));
            const Outcome plain = PlayWith(levels->levels[index], seed, false);
            const Outcome comfort = PlayWith(levels->levels[index], seed, true);
            ASSERT_FALSE(plain.trace.empty());
            EXPECT_EQ(plain.trace, comfort.trace);
            EXPECT_LE(comfort.objects_made, plain.objects_made);
            fewer_effects_seen = fewer_effects_seen || comfort.objects_made < plain.objects_made;
        }
    }
    EXPECT_TRUE(fewer_effects_seen) << "no playout had a firework burst to leave out: the test shows nothing";
}

} // namespace
} // namespace teatime::sim
