#pragma once

// The lives and reward countdowns and the arithmetic of their start-up credit.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace teatime {

// Remaining time in 100-nanosecond ticks, the resolution the timers are kept in.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// The member names are also the preferences keys of the timers.
enum class TimerType : int32_t {
    lifes = 0,
    wheel_reward = 1,
    wood_boxes = 2,
};

// "lifes", "wheel_reward", "wood_boxes"; "" for a value outside the enumeration.
std::string_view TimerTypeName(TimerType type);

struct Timer {
    TimerType type = TimerType::lifes;
    int32_t waiting_minutes = 0; // one period; for lives the time to earn one life
    int32_t reward_count = 0;
    TimeSpan cur_time{0};         // remaining time of the running period
    bool unlock_on_start = false; // on the very first run the timer runs out at its first tick
    bool unlocked = false;        // ran out and waits to be used; for lives: full, nothing counting

    TimeSpan Period() const { return std::chrono::minutes(waiting_minutes); }
};

// The value stored for a remaining time: whole milliseconds, truncated toward zero, saturated
// to the 32-bit range.
int32_t StoredMilliseconds(TimeSpan span);

// The time credited at start-up: the uptime now minus the uptime stored at the previous start,
// both in milliseconds and compared in their low 32 bits with wrap-around. A negative difference
// (the device rebooted in between) credits nothing.
int64_t CreditedMilliseconds(int64_t uptime_now_ms, int32_t stored_uptime_ms);

// The low 32 bits of an uptime, as stored under "ElapsedTime".
int32_t StoredUptime(int64_t uptime_ms);

// Lives earned over `elapsed` with one life per `period`: every whole period strictly inside
// `elapsed` earns one, and the remainder (at most one period) is what the running countdown loses.
struct LifeCredit {
    int32_t lives = 0;
    TimeSpan remainder{0};
};
LifeCredit CreditLives(TimeSpan elapsed, TimeSpan period);

} // namespace teatime
