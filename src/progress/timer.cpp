#include "progress/timer.h"

#include <limits>

namespace teatime {

std::string_view TimerTypeName(TimerType type) {
    switch (type) {
    case TimerType::lifes:
        return "lifes";
    case TimerType::wheel_reward:
        return "wheel_reward";
    case TimerType::wood_boxes:
        return "wood_boxes";
    }
    return {};
}

int32_t StoredMilliseconds(TimeSpan span) {
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    if (ms > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (ms < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(ms);
}

int32_t StoredUptime(int64_t uptime_ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(uptime_ms)));
}

int64_t CreditedMilliseconds(int64_t uptime_now_ms, int32_t stored_uptime_ms) {
    const uint32_t diff =
        static_cast<uint32_t>(StoredUptime(uptime_now_ms)) - static_cast<uint32_t>(stored_uptime_ms);
    const int32_t signed_diff = static_cast<int32_t>(diff);
    return signed_diff < 0 ? 0 : signed_diff;
}

LifeCredit CreditLives(TimeSpan elapsed, TimeSpan period) {
    LifeCredit credit;
    if (period <= TimeSpan::zero()) {
        credit.remainder = elapsed;
        return credit;
    }
    // Division rather than the repeated subtraction it stands for, so that a device up for months
    // costs nothing; "strictly greater" means an exact multiple leaves one whole period as remainder.
    if (elapsed > period) {
        const int64_t whole = (elapsed.count() - 1) / period.count();
        credit.lives = whole > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                   : static_cast<int32_t>(whole);
        credit.remainder = elapsed - period * whole;
    } else {
        credit.remainder = elapsed;
    }
    return credit;
}

} // namespace teatime
