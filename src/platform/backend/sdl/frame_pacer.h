#pragma once

namespace teatime::sdl {

// Keeps frames to the target frame rate by sleeping until each frame's start, never spinning.
// Frames are scheduled on a fixed grid so small sleep overshoots do not add up; after a long
// stall (a slow scene load, a dragged window) the grid restarts from now rather than rushing
// through the missed frames.
class FramePacer {
  public:
    explicit FramePacer(double frames_per_second) { SetRate(frames_per_second); }

    // A rate that is not positive means "as fast as possible".
    void SetRate(double frames_per_second) {
        period_ = frames_per_second > 0.0 ? 1.0 / frames_per_second : 0.0;
    }
    double period() const { return period_; }

    // Call as a frame is about to begin, with the monotonic time in seconds; returns how long to
    // sleep first. The first frame begins at once.
    double SleepBeforeFrame(double now) {
        if (!started_) {
            started_ = true;
            next_ = now;
            return 0.0;
        }
        next_ += period_;
        if (now > next_ + period_ || period_ == 0.0) {
            next_ = now;
        }
        return next_ > now ? next_ - now : 0.0;
    }

    // Forget the schedule, for when the loop was paused (the window was minimised).
    void Restart() { started_ = false; }

  private:
    double period_ = 0.0;
    double next_ = 0.0;
    bool started_ = false;
};

} // namespace teatime::sdl
