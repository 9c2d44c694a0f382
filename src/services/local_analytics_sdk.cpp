#include "services/local_analytics_sdk.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace teatime {
namespace {

WallClock OrSystemClock(WallClock clock) {
    if (clock) {
        return clock;
    }
    return [] { return std::chrono::system_clock::now(); };
}

// One event per line, so a line cut short by a crash spoils only itself.
void AppendLine(const std::filesystem::path& file, const nlohmann::json& line) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
}

} // namespace

std::string_view AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
    case AnalyticsStatus::available:
        return "available";
    case AnalyticsStatus::missing:
        return "missing";
    case AnalyticsStatus::disabled:
        return "disabled";
    case AnalyticsStatus::failed:
        return "failed";
    }
    return "unknown";
}

std::string UtcTimeStamp(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(((ms % 1000) + 1000) % 1000));
    return std::string(date) + millis;
}

local_analytics_sdk::local_analytics_sdk(std::filesystem::path file, std::string app_id, WallClock clock)
    : file_(std::move(file)), app_id_(std::move(app_id)), clock_(OrSystemClock(std::move(clock))) {}

void local_analytics_sdk::CheckAndFixDependenciesAsync(std::function<void(AnalyticsStatus)> done) {
    pending_.push_back(std::move(done));
}

AnalyticsStatus local_analytics_sdk::CheckDependencies() {
    if (forced_) {
        return *forced_;
    }
    std::error_code ec;
    return std::filesystem::is_directory(file_.parent_path(), ec) ? AnalyticsStatus::available
                                                                  : AnalyticsStatus::missing;
}

AnalyticsStatus local_analytics_sdk::Repair() {
    if (forced_) {
        return *forced_;
    }
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    return CheckDependencies();
}

void local_analytics_sdk::Poll() {
    auto answers = std::move(pending_);
    pending_.clear();
    for (auto& done : answers) {
        if (done) {
            done(Repair());
        }
    }
}

void local_analytics_sdk::LogEvent(std::string_view name, std::string_view parameter, int value) {
    nlohmann::json line;
    line["time"] = UtcTimeStamp(clock_());
    line["app"] = app_id_;
    line["event"] = name;
    line["params"] = {{std::string(parameter), value}};
    AppendLine(file_, line);
}

local_social_sdk::local_social_sdk(std::filesystem::path file, std::string app_id, WallClock clock)
    : file_(std::move(file)), app_id_(std::move(app_id)), clock_(OrSystemClock(std::move(clock))) {}

void local_social_sdk::LogAppEvent(std::string_view name, std::optional<double> value_to_sum,
                                   const std::map<std::string, std::string>& parameters) {
    nlohmann::json line;
    line["time"] = UtcTimeStamp(clock_());
    line["app"] = app_id_;
    line["event"] = name;
    if (value_to_sum) {
        line["value_to_sum"] = *value_to_sum;
    }
    line["params"] = parameters;
    AppendLine(file_, line);
}

} // namespace teatime
