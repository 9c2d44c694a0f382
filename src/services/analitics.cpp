#include "services/analitics.h"

#include <string>

#include "platform/engine.h"
#include "platform/files/data_directories.h"
#include "platform/log/debug_log.h"
#include "platform/scene/settings_reader.h"
#include "services/local_analytics_sdk.h"

namespace teatime {
namespace {

analytics_sdk* g_analytics = nullptr;
social_sdk* g_social = nullptr;

} // namespace

void analitics::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("analytics_app_id", analytics_app_id);
    settings.Get("social_app_id", social_app_id);
}

void analitics::Awake() {
    Engine& engine = GetEngine();
    engine.DontDestroyOnLoad(&Object());
    analytics_ = engine.Get<analytics_sdk>();
    social_ = engine.Get<social_sdk>();
    const auto* dirs = engine.Get<files::DataDirectories>();
    if (dirs && !dirs->persistent.empty()) {
        if (!analytics_) {
            own_analytics_ =
                std::make_unique<local_analytics_sdk>(dirs->persistent / "analytics.jsonl", analytics_app_id);
            analytics_ = own_analytics_.get();
        }
        if (!social_) {
            own_social_ =
                std::make_unique<local_social_sdk>(dirs->persistent / "social.jsonl", social_app_id);
            social_ = own_social_.get();
        }
    }
    UseServices(analytics_, social_);
    CheckServices();
}

void analitics::Update() {
    if (analytics_) {
        analytics_->Poll();
    }
}

void analitics::OnDestroy() {
    if (g_analytics == analytics_ && g_social == social_) {
        UseServices(nullptr, nullptr);
    }
}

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
