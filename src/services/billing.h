#pragma once

// billing: the rewarded-video bridge. Long-lived, it shows a rewarded video when a screen asks for one
// and hands the outcome back to the scene object that asked, tagged with the state text of the request
// ("steps" from the lose window, "life" from the lives window). Only the latest request is answered.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "services/ad_sdks.h"
#include "services/local_ad_sdks.h"

namespace teatime {

// A component that wants the answer of a rewarded video it asked for. The bridge delivers "ADSResult"
// to every such component of the object that made the request; other components are passed over.
class ads_result_receiver {
  public:
    virtual ~ads_result_receiver() = default;
    virtual void ADSResult(const AdsStateResult& r) = 0;
};

class billing : public Component, public rewarded_video_listener {
  public:
    // The object that made the last request and its state text; they stay until the next request.
    ObjectRef ads_sender;
    std::string ads_state;
    // The placement whose readiness AdsReady reports (scene setting "reward_id").
    std::string reward_id = "rewardedVideo";
    // The game identifier of the rewarded-video service. Scene setting "rev_ad_id"; the run's
    // "--rewarded-game-id" option overrides it.
    std::string rev_ad_id;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Records the request (replacing any earlier one) and shows the "rewardedVideo" placement if it is
    // ready. When it is not, nothing is shown and this request is never answered.
    void GetForADS(std::string state, SceneObject* sender);
    bool AdsReady() const;

    void OnVideoReady(const std::string& placement) override;
    void OnVideoError(const std::string& message) override;
    void OnVideoStart(const std::string& placement) override;
    void OnVideoFinish(const std::string& placement, VideoOutcome outcome) override;

    // How the game's own advert services fill when no others were handed in (scene setting "fill":
    // "fill", "no-fill" or "fail"; the run's "--ads" option overrides it).
    std::string fill = "fill";

  private:
    rewarded_video_sdk* Sdk() const;
    void Answer(bool result);

    bool asked_ = false;
    std::shared_ptr<local_ad_services> own_services_;
};

} // namespace teatime
