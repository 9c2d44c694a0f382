/*
 * Plays the level once with the greedy policy and the given seed, reducing the result to win,
 * moves, stars and score.
 */
#include "sim/editor_bot.h"

#include "sim/playout.h"

namespace teatime::sim {

BotPlayout editor_bot::Play(const LevelSave& level, uint64_t seed) const {
    PlayoutOptions options;
    options.level = level;
    options.seed = seed;
    options.policy = Policy::greedy;
    const PlayoutResult result = sim::Play(options);
    return BotPlayout{result.result == "win", result.moves_used, result.stars, result.score};
}

} // namespace teatime::sim
