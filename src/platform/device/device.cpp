#include "platform/device/device.h"

#include <ctime>
#include <time.h>

namespace teatime {

std::int64_t SystemUptimeMs() {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        // Kernels without CLOCK_BOOTTIME: the monotonic clock still never jumps with the wall
        // clock; it only stops during suspend.
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point moment) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

Device::Device() : Device(ProcessEnvironment()) {}

Device::Device(const Environment& env) : locale_language_(teatime::SystemLanguageIso(env)) {}

const std::string& Device::SystemLanguageIso() const {
    return language_override_.empty() ? locale_language_ : language_override_;
}

Language Device::SystemLanguage() const {
    return LanguageFromIso(SystemLanguageIso());
}

void Device::SetLanguageOverride(std::string iso) {
    // "--lang pt_BR" and "--lang ru" both mean the language alone.
    auto code = LanguageOfLocale(iso);
    language_override_ = code ? *code : std::string();
}

std::int64_t Device::UptimeMs() const {
    return uptime_ ? uptime_() : SystemUptimeMs();
}

void Device::SetUptimeClock(UptimeClock clock) {
    uptime_ = std::move(clock);
}

LocalDateTime Device::Now() const {
    return ToLocalDateTime(wall_clock_ ? wall_clock_() : std::chrono::system_clock::now());
}

void Device::SetWallClock(WallClock clock) {
    wall_clock_ = std::move(clock);
}

} // namespace teatime
