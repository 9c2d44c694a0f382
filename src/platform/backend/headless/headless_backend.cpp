#include "platform/backend/headless/headless_backend.h"

#include "platform/audio/wav_length.h"
#include "platform/files/atomic_file.h"

namespace teatime {

std::optional<double> HeadlessBackend::ClipLength(const std::string& clip) {
    if (auto it = clip_lengths_.find(clip); it != clip_lengths_.end()) {
        return it->second;
    }
    if (clip_folder_.empty() || clip.find("..") != std::string::npos) {
        return std::nullopt;
    }
    auto cached = wav_lengths_.find(clip);
    if (cached == wav_lengths_.end()) {
        std::optional<double> length;
        if (auto bytes = files::ReadAll(clip_folder_ / (clip + ".wav"))) {
            length = WavSeconds(*bytes);
        }
        cached = wav_lengths_.emplace(clip, length).first;
    }
    return cached->second;
}

namespace {
double StepOf(int target_frame_rate) {
    return 1.0 / static_cast<double>(target_frame_rate > 0 ? target_frame_rate : 30);
}
} // namespace

double HeadlessBackend::BeginFrame(int target_frame_rate) {
    ++frame_;
    step_ = StepOf(target_frame_rate);
    clock_ += step_;
    return step_;
}

std::optional<double> HeadlessBackend::SkippableStep(int target_frame_rate) const {
    if (!script_.empty() || wants_frames_) {
        return std::nullopt;
    }
    return StepOf(target_frame_rate);
}

void HeadlessBackend::SkipFrames(uint64_t frames, int target_frame_rate) {
    step_ = StepOf(target_frame_rate);
    for (uint64_t i = 0; i < frames; ++i) {
        ++frame_;
        clock_ += step_;
    }
}

void HeadlessBackend::PollInput(Input& input) {
    while (!script_.empty()) {
        auto event = std::move(script_.front());
        script_.pop_front();
        event(input);
    }
}

void HeadlessBackend::Draw(const DrawList& list) {
    last_draw_ = list;
    ++frames_drawn_;
}

VoiceId HeadlessBackend::PlaySound(const AudioRequest& request) {
    if (request.clip.empty()) {
        return 0;
    }
    Voice voice;
    voice.sound =
        PlayedSound{next_voice_++, request.clip, request.volume, request.pitch, request.loop, frame_};
    voice.started_at = clock_;
    if (std::optional<double> length = ClipLength(request.clip)) {
        voice.length = *length / static_cast<double>(request.pitch > 0.0f ? request.pitch : 1.0f);
    }
    played_.push_back(voice.sound);
    const VoiceId id = voice.sound.voice;
    voices_.emplace(id, std::move(voice));
    return id;
}

void HeadlessBackend::StopSound(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.stopped) {
        return;
    }
    it->second.stopped = true;
    stopped_.push_back(voice);
}

void HeadlessBackend::SetSoundVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.sound.volume = volume;
    }
}

bool HeadlessBackend::IsSoundPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.stopped) {
        return false;
    }
    const Voice& v = it->second;
    if (v.sound.loop) {
        return true;
    }
    if (!v.length) {
        return frame_ == v.sound.frame;
    }
    // A small tolerance: a clip of exactly n frames ends in the n-th frame after it started. Held, a
    // clip stands still where the hold found it (or at its start when it began during the hold).
    const double now = held_ ? std::max(held_at_, v.started_at) : clock_;
    return now - v.started_at < *v.length - 1e-9;
}

void HeadlessBackend::HoldSounds(bool held) {
    if (held == held_) {
        return;
    }
    held_ = held;
    if (held) {
        held_at_ = clock_;
        return;
    }
    // Every clip goes on from where it stood: its start moves on by the time it was held.
    for (auto& [id, voice] : voices_) {
        voice.started_at += clock_ - std::max(held_at_, voice.started_at);
    }
}

std::optional<float> HeadlessBackend::VoiceVolume(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return std::nullopt;
    }
    return it->second.sound.volume;
}

std::vector<std::string> HeadlessBackend::PlayedClips() const {
    std::vector<std::string> clips;
    for (const PlayedSound& s : played_) {
        clips.push_back(s.clip);
    }
    return clips;
}

bool HeadlessBackend::SaveScreenshot(const std::string& path, std::string* error) {
    (void)path;
    if (error != nullptr) {
        *error = "the headless backend has no screen to capture";
    }
    return false;
}

void HeadlessBackend::Script(std::function<void(Input&)> event) {
    script_.push_back(std::move(event));
}

void HeadlessBackend::MouseMove(Vec2 p) {
    Script([p](Input& in) { in.FeedMouseMove(p); });
}

void HeadlessBackend::MouseDown(Vec2 p, MouseButton button) {
    Script([p, button](Input& in) {
        in.FeedMouseMove(p);
        in.FeedMouseButton(button, true);
    });
}

void HeadlessBackend::MouseUp(Vec2 p, MouseButton button) {
    Script([p, button](Input& in) {
        in.FeedMouseMove(p);
        in.FeedMouseButton(button, false);
    });
}

void HeadlessBackend::KeyDown(Key key) {
    Script([key](Input& in) { in.FeedKey(key, true); });
}

void HeadlessBackend::KeyUp(Key key) {
    Script([key](Input& in) { in.FeedKey(key, false); });
}

void HeadlessBackend::TypeText(std::string utf8) {
    Script([text = std::move(utf8)](Input& in) { in.FeedText(text); });
}

void HeadlessBackend::TouchDown(int64_t id, Vec2 p) {
    Script([id, p](Input& in) { in.FeedTouchDown(id, p); });
}

void HeadlessBackend::TouchMove(int64_t id, Vec2 p) {
    Script([id, p](Input& in) { in.FeedTouchMove(id, p); });
}

void HeadlessBackend::TouchUp(int64_t id, Vec2 p) {
    Script([id, p](Input& in) { in.FeedTouchUp(id, p); });
}

} // namespace teatime
