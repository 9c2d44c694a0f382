#pragma once

// The game's own advert services, used where no advertising network is available. An interstitial is
// an in-game card that the player closes; a rewarded video is a short countdown window that the player
// may skip, which reports itself finished either way. Both windows come from the scene file
// "scenes/ad_windows" (templates "interstitial_card" and "rewarded_video"); without it the adverts
// still load, show and end, only unseen.
//
// Either service can be told not to fill (nothing is ever loaded or ready) or to fail (loads fail,
// videos report an error), so that the game's handling of both can be seen and tested.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "services/ad_sdks.h"

namespace teatime {

class Engine;

enum class AdFill {
    fill,
    no_fill,
    fail,
};

// "fill", "no-fill" or "fail"; nothing for any other text.
std::optional<AdFill> ParseAdFill(std::string_view text);

struct AdWindows {
    TemplateRef card;
    TemplateRef video;
};

// The two window templates from the engine's resource loader; empty ones (and a log line) when the
// file is missing or unreadable.
AdWindows LoadAdWindows(Engine& engine);

class local_interstitial_sdk : public interstitial_sdk {
  public:
    local_interstitial_sdk(Engine& engine, AdFill fill, TemplateRef card, double load_seconds = 1.0);
    ~local_interstitial_sdk() override;

    std::unique_ptr<interstitial_ad> Create(const std::string& ad_unit_id) override;
    void Poll() override;

    void SetFill(AdFill fill) { fill_ = fill; }
    // The card on screen, if one is open.
    SceneObject* OpenCard() const { return open_card_.get(); }

  private:
    class card_ad;
    friend class card_ad;

    Engine& engine_;
    AdFill fill_;
    TemplateRef card_;
    double load_seconds_;
    std::vector<card_ad*> live_;
    // The room of Poll's snapshot, kept for the next frame.
    std::vector<card_ad*> poll_room_;
    ObjectRef open_card_;
};

class local_rewarded_video_sdk : public rewarded_video_sdk {
  public:
    local_rewarded_video_sdk(Engine& engine, AdFill fill, TemplateRef window, double video_seconds = 5.0);

    void Initialize(const std::string& game_id, rewarded_video_listener* listener) override;
    bool IsReady() const override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;
    void Poll() override;

    void SetFill(AdFill fill) { fill_ = fill; }
    // The countdown window, if a video is playing and the window could be made.
    SceneObject* OpenWindow() const { return window_.get(); }
    bool Playing() const { return playing_; }
    // What the skip button does.
    void Skip();

  private:
    void Finish(VideoOutcome outcome);
    void ShowCountdown();

    Engine& engine_;
    AdFill fill_;
    TemplateRef window_template_;
    double video_seconds_;
    rewarded_video_listener* listener_ = nullptr;
    bool ready_pending_ = false;
    bool error_pending_ = false;
    bool playing_ = false;
    std::string placement_;
    double ends_at_ = 0.0;
    ObjectRef window_;
};

// Both local services, handed to the engine, where ads and billing find them. They belong to that one
// engine: the engine knows them (as a service of its own) for as long as some holder keeps them.
class local_ad_services : public std::enable_shared_from_this<local_ad_services> {
  public:
    local_ad_services(Engine& engine, AdFill fill);
    ~local_ad_services();

    local_interstitial_sdk& Interstitials() { return *interstitials_; }
    local_rewarded_video_sdk& Videos() { return *videos_; }

  private:
    Engine& engine_;
    std::unique_ptr<local_interstitial_sdk> interstitials_;
    std::unique_ptr<local_rewarded_video_sdk> videos_;
};

// The local services of `engine`, made on first use with `fill` and shared by every holder of that
// engine; they leave the engine when the last holder lets go. Used by ads and billing when the game was
// handed no others.
std::shared_ptr<local_ad_services> SharedLocalAdServices(Engine& engine, AdFill fill);
// The shared local services of `engine` if some holder keeps them, else null.
std::shared_ptr<local_ad_services> FindSharedLocalAdServices(const Engine& engine);

// How the local services fill: the run's "--ads" option ("fill", "no-fill", "fail") when the engine was
// handed the run's settings, else `scene_fill` (a component's "fill" setting), else fill.
AdFill ChosenAdFill(const Engine& engine, const std::string& scene_fill);

} // namespace teatime
