#pragma once

// Frame skipping: a run without a window steps over the frames in which nothing happens.
//
// A headless run (the simulator, the editor's difficulty runs, the soak) need not work through frames
// that only count time. Between two frames it may ask the engine to skip (Engine::SkipIdleFrames); the
// engine then asks everything that acts in a frame how many of the coming frames it would let pass
// without doing anything but count time:
//   - a task, by its wait: a timed wait sleeps until the first frame whose clock reaches its wake time
//     (found by making the frames' own additions); a wait for the next frame or for a condition is due in
//     the next frame, unless the next-frame wait names a FrameSkipper, which answers for it;
//   - a playing clip: until the frame in which it fires an event, ends, wraps round or switches an object;
//   - a component with an Update of its own, through Component::IdleFrames. One that does not answer is
//     due in every frame, and so keeps every frame from being skipped while it is live: the safe default.
// Anything else that a frame would do (input to handle, an object to dispose of, a scene to load, an
// end-of-frame hook, a picture to draw) keeps the next frame from being skipped too.
//
// The engine steps over the frames before the earliest of these. Each skipped frame adds the fixed step
// to the engine's clocks, the same float additions in the same order as a frame would make, so game time
// stays bit-identical. Everything that let the frames pass is then told how many went by (SkipFrames)
// and makes the additions its own frames would have made (a timer's `age += delta`, a clip's time);
// a clip puts on the pose of the last skipped frame. The frame after the skip runs as it always has and
// sees the state it would have seen.
//
//   uint64_t destroy_anim::IdleFrames(const FrameSteps& steps, uint64_t limit) const {
//       return CountFrames(age_, steps.delta, limit, [&](float age) { return age < lifetime; });
//   }
//   void destroy_anim::SkipFrames(const FrameSteps& steps, uint64_t frames) {
//       AddFrames(age_, steps.delta, frames);
//   }
//
// The window never skips: it draws every frame.

#include <cstdint>

namespace teatime {

// The fixed step of the coming frames.
struct FrameSteps {
    // What DeltaTime() and UnscaledDeltaTime() give in each of them.
    float delta = 0.0f;
    float unscaled = 0.0f;
    // What each adds to the engine's game and real clocks.
    double game = 0.0;
    double real = 0.0;
};

// Answers for a task waiting for the next frame: how many frames it lets pass, and what they do.
class FrameSkipper {
  public:
    // Of the next `limit` frames, how many in a row would only count time (0: the next one is due).
    virtual uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const = 0;
    // `frames` frames went by without resuming the task: make their additions.
    virtual void SkipFrames(const FrameSteps& steps, uint64_t frames) = 0;

  protected:
    ~FrameSkipper() = default;
};

// Of the next `limit` frames, how many in a row keep `idle(value)` true after `step` is added once per
// frame to `value` (the addition each frame makes, in its order).
template <class T, class Idle> uint64_t CountFrames(T value, T step, uint64_t limit, Idle&& idle) {
    uint64_t frames = 0;
    while (frames < limit) {
        value += step;
        if (!idle(value)) {
            break;
        }
        ++frames;
    }
    return frames;
}

// Adds `step` to `value` once for each of `frames` frames.
template <class T> void AddFrames(T& value, T step, uint64_t frames) {
    for (uint64_t i = 0; i < frames; ++i) {
        value += step;
    }
}

} // namespace teatime
