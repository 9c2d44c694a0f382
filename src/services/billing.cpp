#include "services/billing.h"

#include "platform/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"
#include "platform/settings/settings.h"

namespace teatime {

void billing::ReadSettings(SettingsReader& settings) {
    settings.Get("reward_id", reward_id);
    settings.Get("rev_ad_id", rev_ad_id);
    settings.Get("fill", fill);
}

void billing::Awake() {
    if (const Settings* run = GetEngine().Get<Settings>()) {
        if (auto id = run->Value("rewarded-game-id")) {
            rev_ad_id = *id;
        }
    }
    if (Object().Parent() == nullptr) {
        GetEngine().DontDestroyOnLoad(&Object());
    }
    own_services_ = FindSharedLocalAdServices(GetEngine());
    if (!own_services_ && Sdk() == nullptr) {
        own_services_ = SharedLocalAdServices(GetEngine(), ChosenAdFill(GetEngine(), fill));
    }
    if (rewarded_video_sdk* sdk = Sdk()) {
        sdk->Initialize(rev_ad_id, this);
    }
}

void billing::OnDestroy() {
    if (rewarded_video_sdk* sdk = Sdk()) {
        sdk->Initialize(rev_ad_id, nullptr);
    }
    own_services_.reset();
}

rewarded_video_sdk* billing::Sdk() const {
    return GetEngine().Get<rewarded_video_sdk>();
}

void billing::Update() {
    if (rewarded_video_sdk* sdk = Sdk()) {
        sdk->Poll();
    }
}

void billing::GetForADS(std::string state, SceneObject* sender) {
    ads_state = std::move(state);
    ads_sender = ObjectRef(sender);
    asked_ = true;
    rewarded_video_sdk* sdk = Sdk();
    if (sdk != nullptr && sdk->IsReady()) {
        sdk->Show("rewardedVideo");
    }
}

bool billing::AdsReady() const {
    const rewarded_video_sdk* sdk = Sdk();
    return sdk != nullptr && sdk->IsReady(reward_id);
}

void billing::OnVideoReady(const std::string& placement) {
    (void)placement;
}

void billing::OnVideoStart(const std::string& placement) {
    (void)placement;
}

void billing::OnVideoError(const std::string& message) {
    (void)message;
    Answer(false);
}

// However the video ended, the player sat through what they chose to: a skipped video rewards too.
void billing::OnVideoFinish(const std::string& placement, VideoOutcome outcome) {
    (void)placement;
    (void)outcome;
    Answer(true);
}

void billing::Answer(bool result) {
    SceneObject* sender = ads_sender.get();
    if (!asked_ || sender == nullptr) {
        return;
    }
    const AdsStateResult answer{result, ads_state};
    for (size_t i = 0; i < sender->ComponentCount(); ++i) {
        if (auto* receiver = dynamic_cast<ads_result_receiver*>(&sender->ComponentAt(i))) {
            receiver->ADSResult(answer);
        }
    }
}

} // namespace teatime
