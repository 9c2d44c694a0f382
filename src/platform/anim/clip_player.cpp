#include "platform/anim/clip_player.h"

#include <algorithm>

#include "platform/anim/animation_clip.h"
#include "platform/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/tasks/frame_skip.h"

namespace teatime {

namespace {
// A looping clip fires the events of at most this many passes in one frame.
constexpr int kMaxLoopPasses = 8;
} // namespace

void ClipPlayer::Play(ClipRef clip) {
    // The last pose of the clip playing stays on, as a frame put it.
    if (owed_) {
        targets_.root->GetEngine().PutOnOwedPoses(*targets_.root);
    }
    clip_ = std::move(clip);
    ++plays_;
    time_ = 0.0f;
    playing_ = clip_ != nullptr;
    fresh_ = true;
    may_owe_ = clip_ != nullptr && !clip_->HasActiveCurve();
}

void ClipPlayer::Stop() {
    if (owed_) {
        targets_.root->GetEngine().PutOnOwedPoses(*targets_.root);
    }
    ++plays_;
    playing_ = false;
    fresh_ = false;
}

void ClipPlayer::FireEvents(SceneObject& root, float from, float to, bool include_from) {
    if (clip_->events.empty()) {
        return;
    }
    // A copy of the clip reference: an event may play another clip on this player.
    const ClipRef clip = clip_;
    const uint32_t serial = plays_;
    for (const AnimationEvent& e : clip->events) {
        const bool after_from = include_from ? e.time >= from : e.time > from;
        if (after_from && e.time <= to) {
            root.SendMessage(e.operation, e.arg);
            if (plays_ != serial) {
                return;
            }
        }
    }
}

void ClipPlayer::PutOnOwedPose() {
    owed_ = false;
    clip_->ApplyToTargets(time_, targets_);
}

void ClipPlayer::Owe(SceneObject& root, Component& owner) {
    if (owed_) {
        if (!targets_.Stale(root, *clip_)) {
            return;
        }
        // Something under the root changed: the pose owed so far goes onto the objects it was owed on.
        root.GetEngine().PutOnOwedPoses(root);
    }
    if (targets_.Stale(root, *clip_)) {
        targets_.Find(root, *clip_);
    }
    owed_ = true;
    root.GetEngine().OwePose(owner, *this);
}

void ClipPlayer::SettleBeforeApply(SceneObject& root, bool applies_first) {
    if (!owed_) {
        return;
    }
    if (applies_first && !targets_.Stale(root, *clip_)) {
        root.GetEngine().ForgetPose(*this);
    } else {
        root.GetEngine().PutOnOwedPoses(root);
    }
}

bool ClipPlayer::Advance(SceneObject& root, float dt, Component* owner) {
    if (!playing_ || !clip_) {
        return false;
    }
    // The clip is not copied: once an event has played or stopped a clip, this step stops using it.
    const AnimationClip* clip = clip_.get();
    const uint32_t serial = plays_;
    bool include_from = fresh_;
    fresh_ = false;
    float from = time_;
    float remaining = std::max(0.0f, dt);
    const bool loops = clip->loop && clip->length > 0.0f;
    if (owner != nullptr && may_owe_) {
        const float to = from + remaining;
        // A first step also fires the events at the clip's start.
        const bool fires = include_from ? !clip->events.empty() && !(clip->events.front().time > to)
                                        : clip->ChangesIn(from, to);
        if ((loops ? !(to > clip->length) : to < clip->length) && !fires) {
            Owe(root, *owner);
            time_ = to;
            return false;
        }
    }
    // A step that fires events before it puts on its pose (a wrap) lets them see the pose owed so far.
    SettleBeforeApply(root, !(loops && from + remaining > clip->length));
    if (loops) {
        // Whole passes beyond the first and the last cannot change what fires, but each fires its events.
        int passes = 0;
        while (from + remaining > clip->length && passes++ < kMaxLoopPasses) {
            FireEvents(root, from, clip->length, include_from);
            if (plays_ != serial) {
                return false;
            }
            remaining -= clip->length - from;
            from = 0.0f;
            include_from = true;
        }
        time_ = std::min(from + remaining, clip->length);
        clip->Apply(root, time_, targets_);
        FireEvents(root, from, time_, include_from);
        return false;
    }
    const bool ended = from + remaining >= clip->length;
    time_ = ended ? clip->length : from + remaining;
    clip->Apply(root, time_, targets_);
    FireEvents(root, from, time_, include_from);
    if (plays_ != serial) {
        return false;
    }
    if (ended) {
        playing_ = false;
        return true;
    }
    return false;
}

uint64_t ClipPlayer::IdleSteps(float dt, uint64_t limit, bool quiet_end) const {
    if (!playing_ || !clip_) {
        return 0;
    }
    const AnimationClip& clip = *clip_;
    const float step = std::max(0.0f, dt);
    uint64_t steps = 0;
    // The times are the sums each step would make, in its order. A first step also fires the events at
    // the clip's start; only a clip that switches no object may start or end in a skipped frame.
    bool first = fresh_;
    for (float from = time_; steps < limit; ++steps) {
        const float to = from + step;
        const bool ends = !(to < clip.length);
        if (first ? !may_owe_ || (!clip.events.empty() && !(clip.events.front().time > to))
                  : clip.ChangesIn(from, to)) {
            break;
        }
        if (ends) {
            // A clip that ends and hands on to nothing leaves the rest of the frames idle.
            return !clip.loop && quiet_end && may_owe_ ? limit : steps;
        }
        first = false;
        from = to;
    }
    return steps;
}

void ClipPlayer::SkipSteps(SceneObject& root, float dt, uint64_t steps, Component* owner) {
    if (steps == 0 || !playing_ || !clip_) {
        return;
    }
    if (owner != nullptr && may_owe_) {
        Owe(root, *owner);
    } else {
        SettleBeforeApply(root, true);
    }
    // Each step as Advance takes it, up to the clip's end.
    const float step = std::max(0.0f, dt);
    for (uint64_t i = 0; i < steps && playing_; ++i) {
        fresh_ = false;
        const float to = time_ + step;
        if (!clip_->loop && !(to < clip_->length)) {
            time_ = clip_->length;
            playing_ = false;
        } else {
            time_ = to;
        }
    }
    if (!owed_) {
        clip_->Apply(root, time_, targets_);
    }
}

} // namespace teatime
