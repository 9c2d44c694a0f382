#pragma once

// What analitics needs from an analytics service and from the social network's app-event log.
// The game ships local stand-ins (local_analytics_sdk, local_social_sdk); tests use fakes.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace teatime {

enum class AnalyticsStatus {
    available,
    missing,  // the service's storage is not there and could not be made
    disabled, // switched off by the player or the build
    failed,   // any other fault
};

std::string_view AnalyticsStatusName(AnalyticsStatus status);

class analytics_sdk {
  public:
    virtual ~analytics_sdk() = default;
    // Checks the service and repairs what it can; `done` is called later, between frames.
    virtual void CheckAndFixDependenciesAsync(std::function<void(AnalyticsStatus)> done) = 0;
    // The service's state right now, without repairing anything.
    virtual AnalyticsStatus CheckDependencies() = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, int value) = 0;
    // Delivers the answers of asynchronous checks; the owner calls it once per frame.
    virtual void Poll() {}
};

class social_sdk {
  public:
    virtual ~social_sdk() = default;
    virtual void LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                             const std::map<std::string, std::string>& parameters) = 0;
};

} // namespace teatime
