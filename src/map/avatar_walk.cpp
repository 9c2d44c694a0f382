#include "map/avatar_walk.h"

#include <algorithm>

namespace teatime {

AvatarWalk::AvatarWalk(int steps, float duration)
    : steps_(std::max(1, steps)), interval_(std::max(0.0f, duration) / static_cast<float>(std::max(1, steps))) {}

void AvatarWalk::Start(Vec2 from, Vec2 to) {
    from_ = from;
    to_ = to;
    position_ = from;
    timer_ = 0;
    moves_ = 0;
    walking_ = true;
}

bool AvatarWalk::Advance(float dt) {
    if (!walking_) {
        return false;
    }
    timer_ += dt;
    if (timer_ < interval_) {
        return false;
    }
    // The rest of the frame counts towards the next move, so the walk takes its duration at any
    // frame rate; one move a frame at most, and a long frame is not made up for later.
    timer_ = std::min(timer_ - interval_, interval_);
    ++moves_;
    // Placed from the ends rather than added up, so the avatar lands exactly on the node.
    position_ = moves_ >= steps_ ? to_ : Lerp(from_, to_, static_cast<float>(moves_) / static_cast<float>(steps_));
    if (moves_ >= steps_) {
        walking_ = false;
        return true;
    }
    return false;
}

} // namespace teatime
