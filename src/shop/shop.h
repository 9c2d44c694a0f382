#pragma once

// shop: every window in which the player spends or receives coins and boosters, drawn over whichever
// screen is showing. A long-lived object of the lobby scene: the booster purchase window, the
// fast-buy window that completes the purchase once the coins are there, the lives window, the coin
// shop (coin packs through the platform's store, coins for a video), the rewards window, the special
// offer and the coin panel. The rules are in shop_rules; this component binds the windows, wires
// their buttons and speaks to the profile, the level screen, the map, the video bridge and the store.

#include <memory>
#include <string>
#include <vector>

#include "level_screen/level_screen_links.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "progress/counters_view.h"
#include "services/billing.h"
#include "shop/shop_records.h"
#include "shop/shop_rules.h"

namespace teatime {

class UiImage;
class UiText;
class audio_manager;
class loading_manager;
class store_sdk;

class shop : public Component,
             public counters_view,
             public coin_panel,
             public booster_seller,
             public lives_seller,
             public ads_result_receiver,
             private shop_events {
  public:
    shop();
    ~shop() override;

    // Found at creation.
    Handle<billing> bill;
    Handle<loading_manager> load_man;
    Handle<audio_manager> aud;

    // Bound at creation, by child path.
    ObjectRef boosters_buy_root;
    ObjectRef buy_booster_window;
    Handle<UiImage> buy_booster_ico;
    Handle<UiText> buy_booster_cost_text;
    Handle<UiText> buy_booster_count_text;
    ObjectRef lifes_shoop_window;
    ObjectRef life_for_video_button;
    ObjectRef shade;
    ObjectRef curency_fast_buy_root;
    ObjectRef curency_fast_buy_50_window;
    ObjectRef curency_shop_window;
    ObjectRef coins_for_video_button;
    ObjectRef store_failed_text;
    ObjectRef money_panel;
    Handle<UiText> money_panel_count_text;
    ObjectRef get_reward_root;
    ObjectRef get_reward_icos_root;
    ObjectRef offer13_root;
    ObjectRef offer_for_video_button;

    // Scene settings. The prices ("boosters", "all_lifes_cost", "one_life_cost", "coin_packs",
    // "coins_for_video", "offer", "offer_cost") go to the rules, which keep them.
    // The words that name each booster kind in the purchase window and say what it does.
    struct BoosterWords {
        BoosterType type = BoosterType::hammer;
        int32_t name = 0;
        int32_t about = 0;
    };
    std::vector<BoosterWords> booster_words;
    // The lives window's title with no life left, and with some (opened from the map's lives panel).
    int32_t no_lives_word = 0;
    int32_t lives_word = 0;
    // The lives window's height at full lives, when it shows only its title, the heart and "Full" (its
    // title, heart and close button hang from its top edge); with lives to buy it keeps its scene height.
    float full_lives_height = 0.0f;
    // One reward icon (child image "ico", child text "count") and one coin pack row of the coin shop
    // (children "ico", "coins", "price", and the button "buy").
    TemplateRef reward_ico;
    TemplateRef coin_pack_row;
    // How the game's own store answers when no other was handed in ("ask", "fail", "buy", "cancel";
    // the run's "--store" option overrides it).
    std::string store = "ask";

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // Booster purchase.
    void TryBuyBooster(BoosterType bt) override;
    void BuyBooster();
    // Closes the purchase window; once no shop window is left over a level, the level goes on.
    void CloseBuyBooster();
    void CloseFastBuy();

    // Lives.
    void OpenLifesShop() override;
    void CloseLifesShop();
    void TryBuyAllLifes();
    void TryBuyOneLife();
    void TryGetLifeForVideo();
    void ADSResult(const AdsStateResult& r) override;

    // Coins.
    void OpenCyrensyShop();
    void CloseCurensyShop();
    void BuyCoinPack(size_t index);
    void TryGetCoinsForVideo();

    // Rewards and the offer.
    void AddRewardsFromBilling(std::vector<ShoopBooster> r);
    void GetReward();
    void OpenOffer13();
    void CloseOffer13();
    void BuyOffer();
    void TryGetOfferForVideo();

    // The coin panel, shared by the map and the level screen: shown while the screen wants it or a shop
    // window that deals in coins is open.
    void ShowMoney() override;
    void HideMoney() override;
    // Redraws the balance and completes a purchase that waited for coins.
    void RefreshMoney() override;

    // A level screen is up: its board is un-paused.
    void UnfreezeGame() override;
    // "G" in a level, "M" on the map, "O" elsewhere.
    analytics_event::ShopPlace GetMapOrGame() const;

    const shop_rules& Rules() const { return *rules_; }
    const ShopPrices& Prices() const { return rules_->Prices(); }
    // The store the coin packs are bought in: the one handed to the engine, else the game's own.
    store_sdk* Store() const;

  private:
    // shop_events
    const PlayerData& Counters() const override;
    bool ChangeCounters(const std::function<bool(PlayerData&)>& change) override;
    void AddLives(int32_t lives) override;
    void OpenWindow(ShopWindow window) override;
    void CloseWindow(ShopWindow window) override;
    void ShowPack(const ShoopBooster& pack) override;
    void ShowRewards(std::span<const ShoopBooster> rewards) override;
    void ShowCoinPanel(bool shown) override;
    void ShowBalance(int32_t coins) override;
    void ShowLivesLeft(int32_t lives) override;
    void ShowVideoButtons(bool shown) override;
    void ShowStoreFailed(bool shown) override;
    void PlaySound(AudioType sound) override;
    void SendEvent(const std::string& name) override;
    analytics_event::ShopPlace Place() const override { return GetMapOrGame(); }
    int32_t Reached() const override;
    bool VideoReady() const override;
    void AskVideo(const std::string& state) override;
    void BuyInStore(const CoinPack& pack) override;
    void LifesShopClosed() override;
    void CoinShopClosed() override;
    void OfferClosed() override;

    loading_manager* Profile() const { return load_man.get(); }
    ObjectRef WindowObject(ShopWindow window) const;
    void UpdateCoinPanel();
    void PlaceCoinPanel();
    void BuildCoinPacks();
    void BuildOffer();
    void StackWindows();
    // With --dev, "--shop-steps booster:hammer,buy" plays the shop as the player would from the start
    // (steps: booster:<kind>, buy, fast_buy_closed, lifes, all_lifes, one_life, coins, pack:<n>, offer,
    // collect), so that every window can be seen and pictured.
    void RunDevSteps(const std::string& steps);

    // Open windows, the newest last: the shade sits under the newest.
    std::vector<ShopWindow> stack_;
    float lives_window_height_ = 0.0f;
    // The coin panel's place in the scene: its anchor and position at the window's corner.
    struct PanelPlace {
        Vec2 anchor;
        Vec2 position;
    };
    PanelPlace panel_corner_;
    bool screen_wants_panel_ = false;
    bool shop_wants_panel_ = false;
    std::unique_ptr<shop_rules> rules_;
    std::unique_ptr<store_sdk> own_store_;
    // Counters when the scene has no profile (tools, some tests): the shop still works, on nothing.
    PlayerData no_profile_;
};

} // namespace teatime
