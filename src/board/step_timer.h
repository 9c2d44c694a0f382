#pragma once

namespace teatime {

// One frame of a stepped timer (a falling sweet, a goal icon's flight): the frame's time is added, and once
// it reaches the time of a step the frame takes one and the timer starts again. Stepping, counting and
// skipping frames all go through it, so that they make the same float additions.
inline bool TimerSteps(float& timer, float delta, float step_time) {
    timer += delta;
    if (timer < step_time) {
        return false;
    }
    timer = 0.0f;
    return true;
}

} // namespace teatime
