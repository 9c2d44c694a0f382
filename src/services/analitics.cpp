#include "services/analitics.h"

#include <string>

#include "platform/log/debug_log.h"

namespace teatime {
namespace {

analytics_sdk* g_analytics = nullptr;
social_sdk* g_social = nullptr;

} // namespace

void analitics::UseServices(analytics_sdk* analytics, social_sdk* social) {
    g_analytics = analytics;
    g_social = social;
}

void analitics::CheckServices() {
    if (!g_analytics) {
        return;
    }
    g_analytics->CheckAndFixDependenciesAsync([](AnalyticsStatus status) {
        if (status != AnalyticsStatus::available) {
            Log("Could not resolve all analytics dependencies: " + std::string(AnalyticsStatusName(status)));
        }
    });
}

void analitics::SendEvent(std::string_view m) {
    const std::string name = "E" + std::string(m);
    if (g_analytics && g_analytics->CheckDependencies() == AnalyticsStatus::available) {
        g_analytics->LogEvent(name, "event", 1);
    }
    LogToFacebook(m);
}

void analitics::LogToFacebook(std::string_view m) {
    if (g_social) {
        g_social->LogAppEvent("E" + std::string(m), std::nullopt, {{"fb_success", "1"}});
    }
}

} // namespace teatime
