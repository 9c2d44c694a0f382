#pragma once

// lighting: one flickering bolt of a colour bomb, from the bomb to one of its targets. Once its ends are
// given it redraws its line every frame with fresh jitter, and keeps its child "end" on the target; with
// the player's reduced motion, or with nobody watching the frames, it is drawn once, when its ends are given.

#include "platform/random/random.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

#include <optional>

namespace teatime {

class LineRenderer;

class lighting : public Component {
  public:
    Handle<LineRenderer> line;
    Vec2 start_pos;
    Vec2 end_pos;
    Vec2 rel_dir;
    float dist = 0.0f;
    bool init = false;
    ObjectRef end;

    // How far, in world units, each point of the bolt may stray from the straight line.
    static constexpr float kJitter = 0.5f;

    void Awake() override;
    void Update() override;
    // A frame skipped while the bolt is steady, not yet aimed or unseen: one that flickers in a window
    // draws anew every frame.
    uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const override;
    void Init(Vec2 s, Vec2 e);

  private:
    void Draw();
    Vec2 Jitter();

    static constexpr uint64_t kFlickerStream = 0x626f6c74; // the bolts' own stream of the game's seed
    std::optional<Random> own_random_;
    bool steady_ = false;
};

} // namespace teatime
