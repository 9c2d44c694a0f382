#include "services/local_ad_sdks.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_error.h"
#include "platform/settings/settings.h"

namespace teatime {

namespace {

constexpr const char* kWindowsResource = "scenes/ad_windows";

// A window of the services: a root object kept alive across scene changes, so that an advert shown on
// the way out of a level stays on screen over the map.
SceneObject* OpenAdWindow(Engine& engine, const TemplateRef& tmpl) {
    if (!tmpl) {
        return nullptr;
    }
    SceneObject* window = engine.Instantiate(tmpl, static_cast<SceneObject*>(nullptr));
    if (window != nullptr) {
        engine.DontDestroyOnLoad(window);
    }
    return window;
}

void CloseWindow(Engine& engine, ObjectRef& window) {
    if (SceneObject* w = window.get()) {
        engine.Destroy(w);
    }
    window.reset();
}

} // namespace

std::optional<AdFill> ParseAdFill(std::string_view text) {
    if (text == "fill") {
        return AdFill::fill;
    }
    if (text == "no-fill") {
        return AdFill::no_fill;
    }
    if (text == "fail") {
        return AdFill::fail;
    }
    return std::nullopt;
}

AdWindows LoadAdWindows(Engine& engine) {
    const auto* resources = engine.Get<files::ResourceLoader>();
    std::optional<std::string> text = resources ? resources->LoadText(kWindowsResource) : std::nullopt;
    if (!text) {
        engine.Log("The advert windows are missing; adverts run unseen", LogSeverity::warning);
        return {};
    }
    try {
        std::shared_ptr<const SceneData> data = SceneData::Parse("ad_windows", *text);
        AdWindows windows;
        if (auto it = data->templates.find("interstitial_card"); it != data->templates.end()) {
            windows.card = TemplateRef(data, it->first, it->second);
        }
        if (auto it = data->templates.find("rewarded_video"); it != data->templates.end()) {
            windows.video = TemplateRef(data, it->first, it->second);
        }
        return windows;
    } catch (const SceneDataError& e) {
        engine.Log(std::string("The advert windows cannot be read: ") + e.what());
        return {};
    }
}

// One interstitial of the local service: loaded after a short while, shown as a card with a close button.
class local_interstitial_sdk::card_ad : public interstitial_ad {
  public:
    explicit card_ad(local_interstitial_sdk& sdk) : sdk_(&sdk) { sdk.live_.push_back(this); }
    ~card_ad() override {
        if (sdk_ != nullptr) {
            std::erase(sdk_->live_, this);
        }
    }

    void Load() override {
        if (sdk_ == nullptr || loading_ || loaded_) {
            return;
        }
        loading_ = true;
        due_ = sdk_->engine_.RealTime() + sdk_->load_seconds_;
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (sdk_ == nullptr || !loaded_) {
            return;
        }
        loaded_ = false;
        local_interstitial_sdk& sdk = *sdk_;
        CloseWindow(sdk.engine_, sdk.open_card_);
        SceneObject* card = OpenAdWindow(sdk.engine_, sdk.card_);
        if (card == nullptr) {
            // Nothing to look at: the advert is over at once.
            closing_ = true;
            return;
        }
        sdk.open_card_ = ObjectRef(card);
        if (SceneObject* close = card->FindChild("window/close", true)) {
            if (auto* button = close->GetComponent<UiButton>()) {
                std::weak_ptr<char> alive = alive_;
                button->AddOnClick([this, alive] {
                    if (!alive.expired()) {
                        Close();
                    }
                });
            }
        }
    }

    void Close() {
        if (sdk_ != nullptr) {
            CloseWindow(sdk_->engine_, sdk_->open_card_);
        }
        // The controller may replace this advert from inside its handler.
        auto closed = on_closed;
        if (closed) {
            closed();
        }
    }

    // Delivers what is due; the handlers may destroy this advert, so nothing follows them.
    void Poll(double now) {
        if (closing_) {
            closing_ = false;
            Close();
            return;
        }
        if (!loading_ || now < due_ || sdk_ == nullptr) {
            return;
        }
        loading_ = false;
        if (sdk_->fill_ == AdFill::fill) {
            loaded_ = true;
            auto loaded = on_loaded;
            if (loaded) {
                loaded();
            }
        } else {
            auto failed = on_failed_to_load;
            if (failed) {
                failed(sdk_->fill_ == AdFill::no_fill ? "no advert to show" : "the advert service failed");
            }
        }
    }

    void Detach() { sdk_ = nullptr; }

  private:
    local_interstitial_sdk* sdk_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    bool loading_ = false;
    bool loaded_ = false;
    bool closing_ = false;
    double due_ = 0.0;
};

local_interstitial_sdk::local_interstitial_sdk(Engine& engine, AdFill fill, TemplateRef card,
                                               double load_seconds)
    : engine_(engine), fill_(fill), card_(std::move(card)), load_seconds_(load_seconds) {}

local_interstitial_sdk::~local_interstitial_sdk() {
    for (card_ad* ad : live_) {
        ad->Detach();
    }
}

std::unique_ptr<interstitial_ad> local_interstitial_sdk::Create(const std::string& ad_unit_id) {
    (void)ad_unit_id;
    return std::make_unique<card_ad>(*this);
}

void local_interstitial_sdk::Poll() {
    const double now = engine_.RealTime();
    // A handler may create or destroy adverts; poll those that were there at the start and still are.
    std::vector<card_ad*> snapshot = std::move(poll_room_);
    snapshot.assign(live_.begin(), live_.end());
    for (card_ad* ad : snapshot) {
        if (std::find(live_.begin(), live_.end(), ad) != live_.end()) {
            ad->Poll(now);
        }
    }
    poll_room_ = std::move(snapshot);
}

local_rewarded_video_sdk::local_rewarded_video_sdk(Engine& engine, AdFill fill, TemplateRef window,
                                                   double video_seconds)
    : engine_(engine), fill_(fill), window_template_(std::move(window)), video_seconds_(video_seconds) {}

void local_rewarded_video_sdk::Initialize(const std::string& game_id, rewarded_video_listener* listener) {
    (void)game_id;
    listener_ = listener;
    ready_pending_ = listener != nullptr && fill_ != AdFill::no_fill;
}

bool local_rewarded_video_sdk::IsReady() const {
    return IsReady("rewardedVideo");
}

bool local_rewarded_video_sdk::IsReady(const std::string& placement) const {
    return !placement.empty() && fill_ != AdFill::no_fill && !playing_;
}

void local_rewarded_video_sdk::Show(const std::string& placement) {
    if (!IsReady(placement)) {
        return;
    }
    if (fill_ == AdFill::fail) {
        error_pending_ = true;
        return;
    }
    playing_ = true;
    placement_ = placement;
    ends_at_ = engine_.RealTime() + video_seconds_;
    CloseWindow(engine_, window_);
    if (SceneObject* window = OpenAdWindow(engine_, window_template_)) {
        window_ = ObjectRef(window);
        if (SceneObject* skip = window->FindChild("window/skip", true)) {
            if (auto* button = skip->GetComponent<UiButton>()) {
                button->AddOnClick([this] { Skip(); });
            }
        }
    }
    ShowCountdown();
    if (listener_ != nullptr) {
        listener_->OnVideoStart(placement_);
    }
}

void local_rewarded_video_sdk::Skip() {
    if (playing_) {
        Finish(VideoOutcome::skipped);
    }
}

void local_rewarded_video_sdk::Finish(VideoOutcome outcome) {
    playing_ = false;
    CloseWindow(engine_, window_);
    if (listener_ != nullptr) {
        listener_->OnVideoFinish(placement_, outcome);
    }
}

void local_rewarded_video_sdk::ShowCountdown() {
    SceneObject* window = window_.get();
    SceneObject* label = window ? window->FindChild("window/countdown", true) : nullptr;
    if (auto* text = label ? label->GetComponent<UiText>() : nullptr) {
        const double left = std::max(0.0, ends_at_ - engine_.RealTime());
        text->text = std::to_string(static_cast<int>(std::ceil(left)));
    }
}

void local_rewarded_video_sdk::Poll() {
    if (ready_pending_) {
        ready_pending_ = false;
        if (listener_ != nullptr) {
            listener_->OnVideoReady("rewardedVideo");
        }
    }
    if (error_pending_) {
        error_pending_ = false;
        if (listener_ != nullptr) {
            listener_->OnVideoError("the video could not be played");
        }
    }
    if (!playing_) {
        return;
    }
    if (engine_.RealTime() >= ends_at_) {
        Finish(VideoOutcome::completed);
    } else {
        ShowCountdown();
    }
}

local_ad_services::local_ad_services(Engine& engine, AdFill fill) : engine_(engine) {
    AdWindows windows = LoadAdWindows(engine);
    interstitials_ = std::make_unique<local_interstitial_sdk>(engine, fill, std::move(windows.card));
    videos_ = std::make_unique<local_rewarded_video_sdk>(engine, fill, std::move(windows.video));
    engine.Provide<interstitial_sdk>(interstitials_.get());
    engine.Provide<rewarded_video_sdk>(videos_.get());
    engine.Provide<local_ad_services>(this);
}

std::shared_ptr<local_ad_services> FindSharedLocalAdServices(const Engine& engine) {
    local_ad_services* services = engine.Get<local_ad_services>();
    return services != nullptr ? services->shared_from_this() : nullptr;
}

std::shared_ptr<local_ad_services> SharedLocalAdServices(Engine& engine, AdFill fill) {
    std::shared_ptr<local_ad_services> services = FindSharedLocalAdServices(engine);
    return services ? services : std::make_shared<local_ad_services>(engine, fill);
}

AdFill ChosenAdFill(const Engine& engine, const std::string& scene_fill) {
    if (const Settings* run = engine.Get<Settings>()) {
        if (auto option = run->Value("ads")) {
            if (auto fill = ParseAdFill(*option)) {
                return *fill;
            }
            engine.Log("--ads takes fill, no-fill or fail, not \"" + *option + "\"; adverts fill",
                       LogSeverity::warning);
        }
    }
    return ParseAdFill(scene_fill).value_or(AdFill::fill);
}

local_ad_services::~local_ad_services() {
    engine_.Provide<interstitial_sdk>(nullptr);
    engine_.Provide<rewarded_video_sdk>(nullptr);
    engine_.Provide<local_ad_services>(nullptr);
}

} // namespace teatime
