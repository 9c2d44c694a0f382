#pragma once

// ads: the interstitial controller. Long-lived (it survives scene changes), it keeps one interstitial
// advert loading or loaded at all times and shows it when the player leaves a level; with none loaded it
// falls back to a video of the rewarded-video service, and with neither it does nothing.

#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "services/ad_sdks.h"
#include "services/local_ad_sdks.h"

namespace teatime {

class ads : public Component {
  public:
    // The interstitial ad unit. Scene setting "ad_id"; the run's "--ad-unit-id" option overrides it.
    std::string ad_id;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    // Shows the loaded interstitial, else the "video" placement of the rewarded-video service if it is
    // ready, else nothing. Every kind of advert is shown the same way.
    void ShowADS(ADSType t);
    // A new interstitial for `ad_id`, loading; it replaces the current one.
    void RequestInterstitial();

    interstitial_ad* Interstitial() const { return interstitial_.get(); }

    // How the game's own advert services fill when no others were handed in (scene setting "fill":
    // "fill", "no-fill" or "fail"; the run's "--ads" option overrides it).
    std::string fill = "fill";

  private:
    interstitial_sdk* Sdk() const;

    std::unique_ptr<interstitial_ad> interstitial_;
    std::shared_ptr<local_ad_services> own_services_;
};

} // namespace teatime
