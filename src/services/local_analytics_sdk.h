#pragma once

// The analytics and social-network stand-ins the game ships with: each event becomes one JSON line
// with a UTC time stamp, appended to a file in the data directory ("analytics.jsonl", "social.jsonl").
// Nothing leaves the machine.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/analytics_sdk.h"

namespace teatime {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// "2026-12-22T20:51:09.123Z"
std::string UtcTimeStamp(std::chrono::system_clock::time_point when);

class local_analytics_sdk : public analytics_sdk {
  public:
    // `app_id` is the analytics application identifier from the settings; it goes with every line.
    local_analytics_sdk(std::filesystem::path file, std::string app_id, WallClock clock = {});

    // A status that the checks report whatever the file's state, so that tests can make the
    // service unavailable (or available again).
    void ForceStatus(std::optional<AnalyticsStatus> status) { forced_ = status; }

    void CheckAndFixDependenciesAsync(std::function<void(AnalyticsStatus)> done) override;
    AnalyticsStatus CheckDependencies() override;
    void LogEvent(std::string_view name, std::string_view parameter, int value) override;

    // Answers the asynchronous checks asked for since the last call.
    void Poll() override;

  private:
    AnalyticsStatus Repair();

    std::filesystem::path file_;
    std::string app_id_;
    WallClock clock_;
    std::optional<AnalyticsStatus> forced_;
    std::vector<std::function<void(AnalyticsStatus)>> pending_;
};

class local_social_sdk : public social_sdk {
  public:
    local_social_sdk(std::filesystem::path file, std::string app_id, WallClock clock = {});

    void LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                     const std::map<std::string, std::string>& parameters) override;

  private:
    std::filesystem::path file_;
    std::string app_id_;
    WallClock clock_;
};

} // namespace teatime
