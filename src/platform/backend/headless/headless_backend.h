#pragma once

// The backend without a window: a fixed time step of 1/target_frame_rate seconds, input scripted by the
// test, sounds recorded instead of played, and every frame's draw list kept for inspection.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace teatime {

struct PlayedSound {
    VoiceId voice = 0;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    uint64_t frame = 0; // the backend frame in which it started (the engine's FrameCount)
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(ScreenSize screen = {1080, 1920}) : screen_(screen) {}

    double BeginFrame(int target_frame_rate) override;
    void PollInput(Input& input) override;
    ScreenSize GetScreenSize() const override { return screen_; }
    void Draw(const DrawList& list) override;
    VoiceId PlaySound(const AudioRequest& request) override;
    void StopSound(VoiceId voice) override;
    void SetSoundVolume(VoiceId voice, float volume) override;
    bool IsSoundPlaying(VoiceId voice) const override;
    void HoldSounds(bool held) override;
    bool QuitRequested() const override { return quit_; }
    bool WantsFrames() const override { return wants_frames_; }
    std::optional<double> SkippableStep(int target_frame_rate) const override;
    void SkipFrames(uint64_t frames, int target_frame_rate) override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;

    void SetScreenSize(ScreenSize screen) { screen_ = screen; }
    void RequestQuit() { quit_ = true; }
    // A run that never looks at the pictures skips building them.
    void SetWantsFrames(bool wants) { wants_frames_ = wants; }

    // Scripted input, applied at the next frame's input step in the order given.
    void Script(std::function<void(Input&)> event);
    void MouseMove(Vec2 screen_point);
    void MouseDown(Vec2 screen_point, MouseButton button = MouseButton::left);
    void MouseUp(Vec2 screen_point, MouseButton button = MouseButton::left);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void TypeText(std::string utf8);
    void TouchDown(int64_t id, Vec2 screen_point);
    void TouchMove(int64_t id, Vec2 screen_point);
    void TouchUp(int64_t id, Vec2 screen_point);

    // Sounds: a clip counts as playing for its length when known, else for the frame it started in.
    void SetClipLength(const std::string& clip, double seconds) { clip_lengths_[clip] = seconds; }
    // Lengths not set are then read from <folder>/<clip>.wav (the generated assets) when the clip plays.
    void SetClipFolder(std::filesystem::path folder) { clip_folder_ = std::move(folder); }
    const std::vector<PlayedSound>& PlayedSounds() const { return played_; }
    std::vector<std::string> PlayedClips() const;
    void ClearPlayedSounds() { played_.clear(); }
    // Stop requests received, by voice.
    const std::vector<VoiceId>& StoppedVoices() const { return stopped_; }
    std::optional<float> VoiceVolume(VoiceId voice) const;
    // The sounds are held: a held clip keeps what it has left to play for when it goes on.
    bool SoundsHeld() const { return held_; }

    const DrawList& LastDrawList() const { return last_draw_; }
    uint64_t FramesDrawn() const { return frames_drawn_; }

  private:
    struct Voice {
        PlayedSound sound;
        double started_at = 0.0;
        std::optional<double> length;
        bool stopped = false;
    };

    ScreenSize screen_;
    bool quit_ = false;
    bool wants_frames_ = true;
    uint64_t frame_ = 0;
    double clock_ = 0.0;
    double step_ = 0.0;
    std::deque<std::function<void(Input&)>> script_;
    std::optional<double> ClipLength(const std::string& clip);

    std::map<std::string, double> clip_lengths_;
    std::map<std::string, std::optional<double>> wav_lengths_;
    std::filesystem::path clip_folder_;
    std::map<VoiceId, Voice> voices_;
    std::vector<PlayedSound> played_;
    std::vector<VoiceId> stopped_;
    VoiceId next_voice_ = 1;
    bool held_ = false;
    double held_at_ = 0.0;
    DrawList last_draw_;
    uint64_t frames_drawn_ = 0;
};

} // namespace teatime
