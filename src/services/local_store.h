#pragma once

// The game's own store, used where no platform store is available. It takes no money: a purchase
// opens a confirmation card that says plainly it stands in for the platform's store, and the
// player's choice on it is the outcome. The card is the template "store_card" of the scene file
// "scenes/ad_windows"; without it the store answers as its mode says, unseen.
//
// Its mode lets the game's handling of every outcome be seen and tested: "ask" (the card; buying
// succeeds), "fail" (the card; buying fails as a store can), "buy" and "cancel" (no card: the answer
// comes at the next frame).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "services/store_sdk.h"

namespace teatime {

class Engine;

enum class StoreMode {
    ask,
    fail,
    buy,
    cancel,
};

// "ask", "fail", "buy" or "cancel"; nothing for any other text.
std::optional<StoreMode> ParseStoreMode(std::string_view text);
// The run's "--store" option when the engine was handed the run's settings and it names a mode,
// else `scene_mode` (a component's setting), else ask.
StoreMode ChosenStoreMode(const Engine& engine, const std::string& scene_mode);
// A window template of the services' scene file "scenes/ad_windows" from the engine's resource loader;
// an empty one (and a log line naming `what` answers unseen) when the file is missing, unreadable or
// has no such template.
TemplateRef LoadServiceWindow(Engine& engine, std::string_view name, std::string_view what);
// The store's card, "store_card".
TemplateRef LoadStoreCard(Engine& engine);

class local_store : public store_sdk {
  public:
    local_store(Engine& engine, StoreMode mode, TemplateRef card);
    ~local_store() override;
    local_store(const local_store&) = delete;
    local_store& operator=(const local_store&) = delete;

    bool Purchase(const StoreProduct& product, std::function<void(StoreOutcome)> done) override;
    void Poll() override;

    void SetMode(StoreMode mode) { mode_ = mode; }
    StoreMode Mode() const { return mode_; }
    // The confirmation card, while one is open.
    SceneObject* OpenCard() const { return card_.get(); }
    // What the card's buttons do.
    void Confirm();
    void Cancel();

  private:
    void Decide(StoreOutcome outcome);
    void CloseCard();

    Engine& engine_;
    StoreMode mode_;
    TemplateRef card_template_;
    ObjectRef card_;
    std::function<void(StoreOutcome)> done_;
    // Decided, to be answered at the next Poll.
    std::optional<StoreOutcome> due_;
    // The card's buttons may outlive the store until the card is disposed of.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

} // namespace teatime
