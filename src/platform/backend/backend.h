#pragma once

// What the engine needs from the machine it runs on: a window or none, a clock, input, audio output.
// The SDL backend draws and plays for real; the headless backend steps a virtual clock and records.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input/input.h"
#include "platform/render/draw_list.h"

namespace teatime {

// A request to start a sound. `clip` is a path under the generated assets without extension,
// e.g. "sounds/turn".
struct AudioRequest {
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

// Names one playing sound; 0 is no sound.
using VoiceId = uint64_t;

class Backend {
  public:
    virtual ~Backend() = default;

    // Seconds the frame that starts now advances the game, before the time scale. `target_frame_rate` is
    // the engine's setting; a real backend waits here so as not to run faster than it.
    virtual double BeginFrame(int target_frame_rate) = 0;
    // Reads the input events since the last frame into `input` (BeginFrame of the input is done already).
    virtual void PollInput(Input& input) = 0;
    virtual ScreenSize GetScreenSize() const = 0;
    virtual void Draw(const DrawList& list) = 0;
    // False when nothing looks at the frames (the simulator): the engine then builds no draw list.
    virtual bool WantsFrames() const { return true; }
    // Frame skipping (tasks/frame_skip.h): the step every coming frame will take when it is fixed and no
    // input waits to be polled, else nothing (a real backend never skips: it paces and draws every frame);
    // and `frames` frames begun without polling or drawing anything.
    virtual std::optional<double> SkippableStep(int target_frame_rate) const {
        (void)target_frame_rate;
        return std::nullopt;
    }
    virtual void SkipFrames(uint64_t frames, int target_frame_rate) {
        (void)frames;
        (void)target_frame_rate;
    }

    // Starts a sound; 0 when it cannot be played (no such clip, no audio device).
    virtual VoiceId PlaySound(const AudioRequest& request) = 0;
    virtual void StopSound(VoiceId voice) = 0;
    virtual void SetSoundVolume(VoiceId voice, float volume) = 0;
    virtual bool IsSoundPlaying(VoiceId voice) const = 0;
    // Holds every sound and the music where it is, or lets them go on from there. A sound started while
    // the others are held starts held.
    virtual void HoldSounds(bool held) = 0;

    // Full screen, or back to the window it was; a backend without a window keeps only the wish.
    virtual void SetFullscreen(bool full) { fullscreen_wish_ = full; }
    virtual bool IsFullscreen() const { return fullscreen_wish_; }

    // The player closed the window (or the test asked the headless backend to stop).
    virtual bool QuitRequested() const = 0;
    // Writes what the last drawn frame showed as a PNG; false with a reason when there is no screen.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;

  private:
    bool fullscreen_wish_ = false;
};

} // namespace teatime
