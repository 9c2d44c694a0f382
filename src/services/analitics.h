#pragma once

// Usage events. Every screen reports what the player does with one call, analitics::SendEvent,
// passing its engine and a name from analytics_events.h; the event goes to the analytics service
// and, as an app event, to the social network.

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/component.h"
#include "services/analytics_sdk.h"

namespace teatime {

// The long-lived object of the first scene. It uses the services the app hands to its engine
// (analytics_sdk, social_sdk) or, without them, local stand-ins of its own that write "analytics.jsonl"
// and "social.jsonl" in the data directory. Everything belongs to its engine: two engines in one
// process send their events to their own services.
class analitics : public Component {
  public:
    // Settings: the application identifiers of the two services.
    std::string analytics_app_id = "teatime";
    std::string social_app_id = "teatime";

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Sends "E" + `m` through the analitics object of `engine`; with none, the event goes nowhere.
    static void SendEvent(Engine& engine, std::string_view m);
    // Sends "E" + `m`: to the analytics service with the parameter "event" = 1 when that service
    // reports itself available, and always to the social network with "fb_success" = "1".
    void Send(std::string_view m);
    // The social-network half of Send.
    void LogToFacebook(std::string_view m);

    // Asks the analytics service to check and repair itself without waiting for it (done when the
    // object is made); a check that ends with anything but available is logged.
    void CheckServices();

  private:
    std::unique_ptr<analytics_sdk> own_analytics_;
    std::unique_ptr<social_sdk> own_social_;
    analytics_sdk* analytics_ = nullptr;
    social_sdk* social_ = nullptr;
};

} // namespace teatime
