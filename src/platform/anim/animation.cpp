/*
 * Plays listed clips by name through one ClipPlayer. Start launches the automatic clip, and
 * Advance or SkipSteps then moves it on. The methods here that start, move or stop the player pass
 * its state on through SetClipPlaying afterwards, and a new one has to do the same to keep the two
 * in step.
 */
#include "platform/anim/animation.h"

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void Animation::ReadSettings(SettingsReader& settings) {
    settings.Get("clips", clips);
    settings.Get("play_automatically", play_automatically);
    settings.Get("speed", speed);
    settings.Get("unscaled_time", unscaled_time);
    // This check has to follow the reading of the clips, because HasClip searches that list.
    if (!play_automatically.empty() && !HasClip(play_automatically)) {
        settings.Fail("play_automatically", "\"" + play_automatically + "\" is not one of the clips listed");
    }
}

void Animation::Start() {
    // A clip already started by the time Start runs is kept, not replaced by the automatic one.
    if (!play_automatically.empty() && !player_.IsPlaying()) {
        Play(play_automatically);
    }
}

bool Animation::HasClip(std::string_view clip_name) const {
    for (const ClipRef& clip : clips) {
        if (clip && clip->name == clip_name) {
            return true;
        }
    }
    return false;
}

bool Animation::Play(std::string_view clip_name) {
    for (const ClipRef& clip : clips) {
        if (clip && clip->name == clip_name) {
            player_.Play(clip);
            SetClipPlaying(player_.IsPlaying());
            return true;
        }
    }
    return false;
}

void Animation::Stop() {
    player_.Stop();
    SetClipPlaying(false);
}

bool Animation::IsPlaying(std::string_view clip_name) const {
    return player_.IsPlaying() && player_.Clip() && player_.Clip()->name == clip_name;
}

void Animation::SkipSteps(float dt, uint64_t steps) {
    // The step is scaled by speed just as in IdleSteps, so the steps taken here match those
    // counted there.
    player_.SkipSteps(Object(), dt * speed, steps, this);
    SetClipPlaying(player_.IsPlaying());
}

void Animation::Advance(float dt, bool may_owe) {
    player_.Advance(Object(), dt * speed, may_owe ? this : nullptr);
    SetClipPlaying(player_.IsPlaying());
}

} // namespace teatime
