#include "services/local_store.h"

#include "platform/engine.h"
#include "platform/files/resource_loader.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_text.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_object.h"
#include "platform/settings/settings.h"

namespace teatime {

namespace {
constexpr const char* kWindowsResource = "scenes/ad_windows";
constexpr const char* kCardTemplate = "store_card";

void SetText(SceneObject* card, std::string_view path, const std::string& text) {
    SceneObject* label = card != nullptr ? card->FindChild(path, true) : nullptr;
    if (auto* ui = label != nullptr ? label->GetComponent<UiText>() : nullptr) {
        ui->text = text;
    }
}
} // namespace

std::optional<StoreMode> ParseStoreMode(std::string_view text) {
    if (text == "ask") {
        return StoreMode::ask;
    }
    if (text == "fail") {
        return StoreMode::fail;
    }
    if (text == "buy") {
        return StoreMode::buy;
    }
    if (text == "cancel") {
        return StoreMode::cancel;
    }
    return std::nullopt;
}

StoreMode ChosenStoreMode(const Engine& engine, const std::string& scene_mode) {
    if (const Settings* run = engine.Get<Settings>()) {
        if (auto option = run->Value("store")) {
            if (auto mode = ParseStoreMode(*option)) {
                return *mode;
            }
            engine.Log("--store takes ask, fail, buy or cancel, not \"" + *option + "\"; the store asks",
                       LogSeverity::warning);
        }
    }
    return ParseStoreMode(scene_mode).value_or(StoreMode::ask);
}

TemplateRef LoadServiceWindow(Engine& engine, std::string_view name, std::string_view what) {
    const auto* resources = engine.Get<files::ResourceLoader>();
    std::optional<std::string> text = resources ? resources->LoadText(kWindowsResource) : std::nullopt;
    if (!text) {
        engine.Log("The service windows are missing; the " + std::string(what) + " answers unseen",
                   LogSeverity::warning);
        return {};
    }
    try {
        std::shared_ptr<const SceneData> data = SceneData::Parse("ad_windows", *text);
        if (auto it = data->templates.find(name); it != data->templates.end()) {
            return TemplateRef(data, it->first, it->second);
        }
        engine.Log("The service windows have no " + std::string(name) + "; the " + std::string(what) +
                       " answers unseen",
                   LogSeverity::warning);
    } catch (const SceneDataError& e) {
        engine.Log("The service windows cannot be read: " + std::string(e.what()), LogSeverity::warning);
    }
    return {};
}

TemplateRef LoadStoreCard(Engine& engine) {
    return LoadServiceWindow(engine, kCardTemplate, "store");
}

local_store::local_store(Engine& engine, StoreMode mode, TemplateRef card)
    : engine_(engine), mode_(mode), card_template_(std::move(card)) {}

local_store::~local_store() {
    CloseCard();
}

bool local_store::Purchase(const StoreProduct& product, std::function<void(StoreOutcome)> done) {
    if (done_) {
        return false;
    }
    done_ = std::move(done);
    if (mode_ == StoreMode::buy) {
        Decide(StoreOutcome::bought);
        return true;
    }
    if (mode_ == StoreMode::cancel) {
        Decide(StoreOutcome::cancelled);
        return true;
    }
    SceneObject* card = card_template_ ? engine_.Instantiate(card_template_, static_cast<SceneObject*>(nullptr))
                                       : nullptr;
    if (card == nullptr) {
        // Nothing to ask with: the mode's answer stands for the player's.
        Decide(mode_ == StoreMode::fail ? StoreOutcome::failed : StoreOutcome::bought);
        return true;
    }
    engine_.DontDestroyOnLoad(card);
    card_ = ObjectRef(card);
    SetText(card, "window/product", product.title);
    SetText(card, "window/price/count", product.price);
    const std::weak_ptr<char> alive = alive_;
    auto wire = [&](std::string_view path, void (local_store::*press)()) {
        SceneObject* button = card->FindChild(path, true);
        if (auto* ui = button != nullptr ? button->GetComponent<UiButton>() : nullptr) {
            ui->AddOnClick([this, alive, press] {
                if (!alive.expired()) {
                    (this->*press)();
                }
            });
        }
    };
    wire("window/buy", &local_store::Confirm);
    wire("window/cancel", &local_store::Cancel);
    return true;
}

void local_store::Confirm() {
    if (card_) {
        Decide(mode_ == StoreMode::fail ? StoreOutcome::failed : StoreOutcome::bought);
    }
}

void local_store::Cancel() {
    if (card_) {
        Decide(StoreOutcome::cancelled);
    }
}

void local_store::Decide(StoreOutcome outcome) {
    CloseCard();
    due_ = outcome;
}

void local_store::CloseCard() {
    if (SceneObject* card = card_.get()) {
        engine_.Destroy(card);
    }
    card_.reset();
}

void local_store::Poll() {
    if (!due_ || !done_) {
        return;
    }
    const StoreOutcome outcome = *due_;
    due_.reset();
    // The handler may start the next purchase.
    auto done = std::move(done_);
    done_ = nullptr;
    done(outcome);
}

} // namespace teatime
