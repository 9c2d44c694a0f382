#pragma once

// Usage events. Every screen reports what the player does with one call, analitics::SendEvent,
// passing a name from analytics_events.h; the event goes to the analytics service and, as an app
// event, to the social network.

#include <string_view>

#include "services/analytics_sdk.h"

namespace teatime {

class analitics {
  public:
    // Sends "E" + `m`: to the analytics service with the parameter "event" = 1 when that service
    // reports itself available, and always to the social network with "fb_success" = "1".
    static void SendEvent(std::string_view m);
    // The social-network half of SendEvent.
    static void LogToFacebook(std::string_view m);

    // The services events go to; null for none. The app hands in the local stand-ins, tests their fakes.
    static void UseServices(analytics_sdk* analytics, social_sdk* social);

    // Start-up: asks the analytics service to check and repair itself without waiting for it; a
    // check that ends with anything but available is logged.
    static void CheckServices();
};

} // namespace teatime
