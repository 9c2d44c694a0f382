#include "services/ads.h"

#include "platform/engine.h"
#include "platform/log/debug_log.h"
#include "platform/scene/settings_reader.h"
#include "platform/settings/settings.h"

namespace teatime {

void ads::ReadSettings(SettingsReader& settings) {
    settings.Get("ad_id", ad_id);
    settings.Get("fill", fill);
}

void ads::Awake() {
    if (const Settings* run = GetEngine().Get<Settings>()) {
        if (auto id = run->Value("ad-unit-id")) {
            ad_id = *id;
        }
    }
    if (Object().Parent() == nullptr) {
        GetEngine().DontDestroyOnLoad(&Object());
    }
    own_services_ = FindSharedLocalAdServices(GetEngine());
    if (!own_services_ && Sdk() == nullptr) {
        own_services_ = SharedLocalAdServices(GetEngine(), ChosenAdFill(GetEngine(), fill));
    }
    RequestInterstitial();
}

interstitial_sdk* ads::Sdk() const {
    return GetEngine().Get<interstitial_sdk>();
}

void ads::Update() {
    if (interstitial_sdk* sdk = Sdk()) {
        sdk->Poll();
    }
}

void ads::RequestInterstitial() {
    interstitial_sdk* sdk = Sdk();
    if (sdk == nullptr) {
        return;
    }
    // The old advert may be the one whose handler is running: it goes when this call is over (its
    // handlers run from copies, so they survive it).
    std::unique_ptr<interstitial_ad> previous = std::move(interstitial_);
    interstitial_ = sdk->Create(ad_id);
    if (!interstitial_) {
        return;
    }
    interstitial_->on_loaded = [this] { Log("ADS Loaded"); };
    // A closed advert is replaced at once, and so is one that failed to load: the service paces the
    // attempts by the time each load takes.
    interstitial_->on_closed = [this] { RequestInterstitial(); };
    interstitial_->on_failed_to_load = [this](const std::string& message) {
        Log("Load failed " + message, LogSeverity::warning);
        RequestInterstitial();
    };
    interstitial_->Load();
}

void ads::ShowADS(ADSType t) {
    (void)t;
    if (interstitial_ && interstitial_->IsLoaded()) {
        interstitial_->Show();
        return;
    }
    if (auto* videos = GetEngine().Get<rewarded_video_sdk>(); videos && videos->IsReady("video")) {
        videos->Show("video");
    }
}

} // namespace teatime
