#pragma once

#include "platform/device/language.h"
#include "platform/files/environment.h"
#include "platform/render/draw_list.h" // ScreenSize, shared with the engine

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace teatime {

enum class PlatformKind {
    linux_desktop,
};

// A moment of the local calendar.
struct LocalDateTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Milliseconds since the machine booted, counting the time it was suspended
// (clock_gettime(CLOCK_BOOTTIME)). The lives timers credit the time the game was closed with it,
// so changing the wall clock earns nothing.
std::int64_t SystemUptimeMs();

// The calendar time of `moment` in the local time zone.
LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point moment);

// Facts about the machine the game runs on. The clocks can be replaced, so tests and the
// simulator run on time they control.
class Device {
  public:
    using UptimeClock = std::function<std::int64_t()>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // Reads the system language from the process environment.
    Device();
    // Reads the system language from `env`.
    explicit Device(const Environment& env);

    // The system language as an ISO 639-1 code ("ru"): the override when one is set
    // ("--lang"), else what the user's locale names, else "en".
    const std::string& SystemLanguageIso() const;
    // The same as one of the platform's language codes.
    Language SystemLanguage() const;
    // Replaces the language the locale names; an empty code goes back to the locale.
    void SetLanguageOverride(std::string iso);

    PlatformKind platform() const { return PlatformKind::linux_desktop; }

    // Whether the game runs inside its development environment ("--dev"): debug keys, the editor.
    bool development_environment() const { return development_environment_; }
    void SetDevelopmentEnvironment(bool on) { development_environment_ = on; }

    // The uptime clock in milliseconds; the system's unless replaced.
    std::int64_t UptimeMs() const;
    void SetUptimeClock(UptimeClock clock);

    // The current local date and time; the system's unless replaced.
    LocalDateTime Now() const;
    void SetWallClock(WallClock clock);

    // The size of the game's drawable area in pixels, kept up to date by the backend; zero until
    // a window exists.
    ScreenSize screen_size() const { return screen_size_; }
    void SetScreenSize(ScreenSize size) { screen_size_ = size; }

  private:
    std::string locale_language_;
    std::string language_override_;
    bool development_environment_ = false;
    UptimeClock uptime_;
    WallClock wall_clock_;
    ScreenSize screen_size_;
};

} // namespace teatime
