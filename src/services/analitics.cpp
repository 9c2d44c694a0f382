#include "services/analitics.h"

#include <string>

#include "platform/engine.h"
#include "platform/files/data_directories.h"
#include "platform/scene/settings_reader.h"
#include "services/local_analytics_sdk.h"

namespace teatime {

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
    // The engine's screens reach this object through their engine.
    engine.Provide<analitics>(this);
    CheckServices();
}

void analitics::Update() {
    if (analytics_) {
        analytics_->Poll();
    }
}

void analitics::OnDestroy() {
    if (GetEngine().Get<analitics>() == this) {
        GetEngine().Provide<analitics>(nullptr);
    }
}

void analitics::CheckServices() {
    if (!analytics_) {
        return;
    }
    // A service handed in by the app may answer after this object is gone; the answer is then dropped.
    analytics_->CheckAndFixDependenciesAsync([self = Handle<analitics>(this)](AnalyticsStatus status) {
        if (self && status != AnalyticsStatus::available) {
            self->Log("Could not resolve all analytics dependencies: " +
                          std::string(AnalyticsStatusName(status)),
                      LogSeverity::warning);
        }
    });
}

void analitics::SendEvent(Engine& engine, std::string_view m) {
    if (analitics* sender = engine.Get<analitics>()) {
        sender->Send(m);
    }
}

void analitics::Send(std::string_view m) {
    const std::string name = "E" + std::string(m);
    if (analytics_ && analytics_->CheckDependencies() == AnalyticsStatus::available) {
        analytics_->LogEvent(name, "event", 1);
    }
    LogToFacebook(m);
}

void analitics::LogToFacebook(std::string_view m) {
    if (social_) {
        social_->LogAppEvent("E" + std::string(m), std::nullopt, {{"fb_success", "1"}});
    }
}

} // namespace teatime
