#pragma once

// The avatar's walk from the node it stood on to a newly opened one: `steps` equal moves along the
// straight line, one every `duration / steps` seconds and never more than one a frame, so with a
// frame longer than that interval the walk takes longer.

#include "platform/scene/geometry.h"

namespace teatime {

class AvatarWalk {
  public:
    AvatarWalk(int steps = 25, float duration = 1.0f);

    void Start(Vec2 from, Vec2 to);
    // One frame of `dt` seconds; true in the frame the avatar arrives.
    bool Advance(float dt);

    bool Walking() const { return walking_; }
    Vec2 Position() const { return position_; }
    int MovesDone() const { return moves_; }
    int Steps() const { return steps_; }

  private:
    int steps_;
    float interval_;
    Vec2 from_;
    Vec2 to_;
    Vec2 position_;
    float timer_ = 0;
    int moves_ = 0;
    bool walking_ = false;
};

} // namespace teatime
