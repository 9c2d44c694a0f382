#pragma once

// level_recorder: records the first level the player plays in this run, from the game scene's load until
// its win or lose window opens or the player leaves it. When the scene loads, the run's one random source
// is seeded afresh with the recording's seed; the header then carries that seed, the level record as the
// level screen played it, the start boosters it began with and the booster bar's stock, and the events
// are the input from the next frame on, counted from 1 as in a run that starts on the game scene. With the
// headless backend's screen and frame step (the window's fixed screen and fixed step), a recording replays
// exactly, headless or in any window.

#include "level_screen/level_to_play.h"
#include "platform/input/input_recording.h"
#include "platform/scene/handle.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace teatime {

class Engine;
class Random;
class game_logic;
class gui_manager;

class level_recorder {
  public:
    level_recorder(Engine& engine, Random& random, uint64_t seed, std::filesystem::path file);
    ~level_recorder();
    level_recorder(const level_recorder&) = delete;
    level_recorder& operator=(const level_recorder&) = delete;

    // For a run that begins on the game scene: recording starts at once, before its first frame.
    void StartIfOnGameScene();
    // Stops recording and writes the file atomically. True when it was written, or when no level was
    // played so there is nothing to write; once finished, further calls do nothing.
    bool Finish(std::string& error);
    bool Recording() const { return state_ == State::recording; }
    bool Finished() const { return state_ == State::finished; }
    // The recorded run's own last two trace lines (frames counted as in the recording), when the level
    // screen was still there at the end.
    const std::string& EndLines() const { return end_lines_; }

  private:
    enum class State { waiting, recording, finished };
    void EndOfFrame();
    void Start();

    Engine& engine_;
    Random& random_;
    uint64_t seed_;
    std::filesystem::path file_;
    int hook_ = 0;
    State state_ = State::waiting;
    uint64_t first_frame_ = 0;
    Handle<gui_manager> gui_;
    Handle<game_logic> board_;
    // The level as played, taken once the level screen has started it.
    bool level_known_ = false;
    RecordedLevel recorded_;
    InputRecording recording_;
    std::string end_lines_;
    std::string error_;
};

} // namespace teatime
