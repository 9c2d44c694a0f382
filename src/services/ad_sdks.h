#pragma once

// What the advert controller and the rewarded-video bridge need from an interstitial-advert service
// and a rewarded-video service. The game ships local stand-ins (local_ad_sdks.h); tests use fakes.
// Every notification arrives between frames, from the service's Poll.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace teatime {

// The answer to a rewarded-video request, handed to the object that asked.
struct AdsStateResult {
    // True: the service reported the video finished, whichever way it ended; false: it reported an error.
    bool result = false;
    // The state text given with the request ("steps", "life").
    std::string state;
};

// The kind of advert a caller of ads::ShowADS asks for; what is shown does not depend on it.
enum class ADSType : int32_t {
    fasebook = 0,
    admob = 1,
    ogury = 2,
};

// One full-screen interstitial advert.
class interstitial_ad {
  public:
    virtual ~interstitial_ad() = default;
    std::function<void()> on_loaded;
    std::function<void()> on_closed;
    std::function<void(const std::string& message)> on_failed_to_load;

    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class interstitial_sdk {
  public:
    virtual ~interstitial_sdk() = default;
    virtual std::unique_ptr<interstitial_ad> Create(const std::string& ad_unit_id) = 0;
    // Delivers the notifications that are due; the owner calls it once per frame.
    virtual void Poll() {}
};

// How a rewarded video ended, as the service reports it.
enum class VideoOutcome {
    completed,
    skipped,
    failed,
};

class rewarded_video_listener {
  public:
    virtual ~rewarded_video_listener() = default;
    virtual void OnVideoReady(const std::string& placement) = 0;
    virtual void OnVideoError(const std::string& message) = 0;
    virtual void OnVideoStart(const std::string& placement) = 0;
    virtual void OnVideoFinish(const std::string& placement, VideoOutcome outcome) = 0;
};

class rewarded_video_sdk {
  public:
    virtual ~rewarded_video_sdk() = default;
    // `listener` must outlive the service or be unregistered with Initialize(game_id, nullptr).
    virtual void Initialize(const std::string& game_id, rewarded_video_listener* listener) = 0;
    // Whether the default placement has a video ready.
    virtual bool IsReady() const = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement) = 0;
    virtual void Poll() {}
};

} // namespace teatime
