#pragma once

// level_replay: a recorded level played back. The game scene starts on the recorded level (handed to the
// level screen as a LevelToPlay) with the run's random source on the recorded seed, the input is fed
// frame by frame from the recording, and the replay is over when the win or lose window opens, or when
// the recording has run out and nothing more happens by itself.

#include "level_screen/level_to_play.h"
#include "platform/input/input_recording.h"

#include <filesystem>
#include <optional>
#include <string>

namespace teatime {

class Engine;
class Input;
class Random;

class level_replay {
  public:
    // Fails with one message naming the file and what is wrong with it (missing, malformed, a header
    // without a level and seed).
    static std::optional<level_replay> Load(const std::filesystem::path& file, std::string& error);

    const RecordedLevel& Recorded() const { return recorded_; }
    // Seeds `random` and hands the level over; call before the game scene loads.
    void Prepare(Engine& engine, Random& random);
    // The recording's events for the input model's current frame.
    void Feed(Input& input);
    bool Over(const Engine& engine) const;
    // The replay's last two trace lines, as teatime-sim --replay --trace ends.
    std::string EndLines(const Engine& engine) const;

  private:
    level_replay() = default;

    RecordedLevel recorded_;
    InputRecording recording_;
};

} // namespace teatime
