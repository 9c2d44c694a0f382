#pragma once

// level_replay: a recorded level played back. The game scene starts on the recorded level (handed to the
// level screen as a LevelToPlay) with the run's random source on the recorded seed, the input is fed
// frame by frame from the recording, and the replay is over when the win or lose window opens, or when
// the recording has run out and nothing more happens by itself.

#include "level_screen/level_to_play.h"
#include "platform/input/input_recording.h"
#include "platform/render/draw_list.h"
#include "platform/scene/geometry.h"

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
    // The recording's events for the input model's current frame, each pointer position placed where
    // it lands on `engine`'s screen.
    //
    // The recording was made on the headless 1080 x 1920 screen; a window of another shape lays the level
    // screen out otherwise. A recorded pointer position lands on the same thing there: on a window or
    // the dialogue open now, where the canvas puts it; else on a button of the goal panel or the booster
    // bar, or on the board (the same point of the same cell, whatever the camera does), each moved and
    // scaled as the layout moved and scaled that part. A press keeps the part it began on until it is let
    // go, as a drag from a cell goes on over the bar.
    void Feed(Input& input, const Engine& engine);
    static constexpr ScreenSize kRecordedScreen{1080, 1920};
    bool Over(const Engine& engine) const;
    // The replay's last two trace lines, as teatime-sim --replay --trace ends.
    std::string EndLines(const Engine& engine) const;

  private:
    level_replay() = default;

    // What a recorded pointer position was over.
    enum class Part { canvas, panel, bar, board };
    void Place(const Engine& engine, InputEvent& event);
    Part PartAt(const Engine& engine, Vec2 recorded) const;
    Vec2 InWindow(const Engine& engine, Vec2 recorded, Part part) const;

    RecordedLevel recorded_;
    InputRecording recording_;
    // The part under the pointer, and the part the press held now began on.
    Part pointer_part_ = Part::board;
    std::optional<Part> pressed_part_;
};

} // namespace teatime
