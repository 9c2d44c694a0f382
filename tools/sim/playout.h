#pragma once

// One level played headless on the real "game" scene at the game's own frame rate and timings: input is
// pressed and dragged onto cells through the input model, the board is watched through board_trace, and
// the level screen of the scene plays the level and decides it. A playout ends when the win or the lose
// window opens; the bot never buys the lose window's extra moves.

#include "board/board_records.h"
#include "board/level_booster.h"
#include "level_screen/level_to_play.h"
#include "options/player_options.h"
#include "platform/input/input_recording.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene_data.h"
#include "sim/move_policy.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace teatime {
class Engine;
}

namespace teatime::sim {

// One scripted move of the player: a swap, or a booster of the bar played the way the player plays it
// (its button, then its target). The hammer's and the black cookie's target is `swap.from`; the free swap
// swaps `swap`; the mix has no cells.
struct ScriptedMove {
    Move swap;
    std::optional<LevelBooster> booster;

    // A plain swap.
    ScriptedMove(Move m) : swap(m) {}
    ScriptedMove(LevelBooster b, Move m) : swap(m), booster(b) {}
};

struct PlayoutOptions {
    LevelSave level;
    // The start boosters the level begins with (a recorded game's); none for a level of the collection.
    LevelBoosters boosters;
    // The level's place in the collection: it opens with that level's dialogue, whose lines the run taps
    // through a second after each comes up. -1 for a level from elsewhere (no dialogue).
    int32_t collection_index = -1;
    uint64_t seed = 1;
    // The booster bar's stock the level begins with.
    BoosterCounts bar_boosters{};
    // Scripted moves, made in order; without them and without a policy the run stops at the first turn.
    std::vector<ScriptedMove> swaps;
    std::optional<Policy> policy;
    // One JSON object per line for every board event, when set.
    std::ostream* trace = nullptr;
    // Where the game's log lines go (the engine's and its components'); dropped when empty.
    LogWriter log;
    // Check the board after every frame and collect what is wrong.
    bool check_invariants = false;
    // A board that neither waits for a turn nor ends within this many frames is stuck.
    int max_busy_frames = 30 * 60;
    // The input of the run is added to `record` when set.
    InputRecording* record = nullptr;
    // Recorded input played back frame by frame instead of swaps or a policy; the run ends when the
    // recording is over and the board waits for a turn or the level has ended.
    InputRecording* replay = nullptr;
    // Called after every frame (benchmarks look at the engine there).
    std::function<void(const Engine&)> after_frame;
    // The player's options in the playout's preferences (reduced motion, a high-contrast board...).
    PlayerOptions player;
};

struct PlayoutResult {
    std::string result = "running"; // "win", "lose" or "running"
    int32_t score = 0;
    int32_t steps_left = 0;
    int32_t moves_used = 0;
    int32_t stars = 0;
    uint64_t frames = 0;
    std::vector<std::string> violations;
    // Scripted moves that were left out because the board could not make them.
    std::vector<std::string> skipped_swaps;
};

// The folder of the game's own files: the installation's, found beside this program, else the source
// assets of the build.
const std::filesystem::path& GameFilesFolder();
// The "game" scene as JSON text, read once from that folder.
const std::string& GameSceneText();
// The same, parsed once for every playout of a thread.
const std::shared_ptr<const SceneData>& GameScene();

PlayoutResult Play(const PlayoutOptions& options);

} // namespace teatime::sim
