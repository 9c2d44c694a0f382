/*
 * Runs a set of named states over one ClipPlayer: entering a state plays its clip, and the end of
 * that clip can lead on to the state's next. ReadSettings builds and checks the list, which is
 * constant from then on and searched in order by name or trigger. SetTrigger, Play and the end of
 * a clip change state through Enter, whose counter lets Advance notice a change made during its
 * own step.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_clip.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void Animator::ReadSettings(SettingsReader& settings) {
    settings.Get("idle", idle_state);
    settings.Get("speed", speed);
    settings.Get("unscaled_time", unscaled_time);
    const std::vector<SettingsReader> items = settings.Items("states");
    std::vector<AnimatorState> states;
    bool has_idle = false;
    // The names are scanned first because a state listed before the idle one also needs to know,
    // for its default next, whether idle exists.
    for (const SettingsReader& s : items) {
        std::string name;
        s.Get("name", name);
        has_idle = has_idle || name == idle_state;
    }
    for (const SettingsReader& s : items) {
        AnimatorState state;
        s.Require("name", state.name);
        s.Get("clip", state.clip);
        // The default goes in before the read that may replace it, so a state "walk" without a
        // trigger of its own answers to "walk".
        state.trigger = state.name;
        s.Get("trigger", state.trigger);
        // A clip that ends goes back to idle; without an idle state (or in it) the last pose stays.
        state.next = has_idle && state.name != idle_state ? idle_state : std::string();
        s.Get("next", state.next);
        states.push_back(std::move(state));
    }
    states_ = std::make_shared<const std::vector<AnimatorState>>(std::move(states));
    const std::vector<AnimatorState>& read = *states_;
    // The checks wait until the list is complete, so a next may name a state further down. Names
    // must be unique because FindState stops at the first match.
    for (size_t i = 0; i < read.size(); ++i) {
        const std::string field = "states[" + std::to_string(i) + "]";
        if (!read[i].next.empty() && FindState(read[i].next) == nullptr) {
            settings.FailField(field + ".next", "no state named \"" + read[i].next + "\"");
        }
        for (size_t j = 0; j < i; ++j) {
            if (read[j].name == read[i].name) {
                settings.FailField(field + ".name", "two states named \"" + read[i].name + "\"");
            }
        }
    }
}

void Animator::Start() {
    // A state entered before Start is kept instead of being reset to idle.
    if (current_.empty()) {
        Play(idle_state);
    }
}

const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const AnimatorState& s : *states_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

void Animator::Enter(const AnimatorState& state) {
    // Counts entering the current state again too, a change that comparing names would miss.
    ++entries_;
    current_ = state.name;
    if (state.clip) {
        player_.Play(state.clip);
    } else {
        player_.Stop();
    }
    SetClipPlaying(player_.IsPlaying());
}

void Animator::SetTrigger(std::string_view trigger) {
    // Triggers aren't required to be unique: the first state listed with this one wins, and an
    // unknown trigger changes nothing.
    for (const AnimatorState& s : *states_) {
        if (s.trigger == trigger) {
            Enter(s);
            return;
        }
    }
}

bool Animator::Play(std::string_view state) {
    if (const AnimatorState* s = FindState(state)) {
        Enter(*s);
        return true;
    }
    return false;
}

uint64_t Animator::IdleSteps(float dt, uint64_t limit) const {
    // The end of a state's clip is quiet when the controller stays in that state.
    const AnimatorState* state = FindState(current_);
    return player_.IdleSteps(dt * speed, limit, state == nullptr || state->next.empty());
}

void Animator::SkipSteps(float dt, uint64_t steps) {
    player_.SkipSteps(Object(), dt * speed, steps, this);
    SetClipPlaying(player_.IsPlaying());
}

void Animator::Advance(float dt, bool may_owe) {
    // If an event in the clip's last step sets a trigger, the count goes from, say, 3 to 4.
    // Advance then returns early, so the old state's end doesn't push the new state aside.
    const uint32_t entries = entries_;
    const bool ended = player_.Advance(Object(), dt * speed, may_owe ? this : nullptr);
    SetClipPlaying(player_.IsPlaying());
    if (!ended || entries_ != entries) {
        return;
    }
    // The clip has ended without an event moving the controller on: go to the state's next.
    const AnimatorState* state = FindState(current_);
    if (state != nullptr && !state->next.empty()) {
        if (const AnimatorState* next = FindState(state->next)) {
            Enter(*next);
        }
    }
}

} // namespace teatime
