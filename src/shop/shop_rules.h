#pragma once

// The shop's rules, apart from the scene: what a pack costs, what buying it changes in the player's
// counters, the purchase that waits for coins, the rewards shown until they are collected, and which
// windows are open. The `shop` component is their front on the screen; everything the rules need
// from outside (the profile, the windows, sounds, analytics, videos and the store) goes through
// `shop_events`.
//
// A purchase is one change of the profile: the coins go and what they bought arrives in the same
// change, so no moment of the game (a quit, a crash) has the one without the other. Rewards from
// outside the shop are credited when they are handed in. The rewards window only shows what was
// granted; collecting it closes the window and grants nothing more.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_type.h"
#include "progress/player_data.h"
#include "services/analytics_events.h"
#include "shop/shop_records.h"

namespace teatime {

class shop_events {
  public:
    virtual ~shop_events() = default;

    // The player's counters as they are now.
    virtual const PlayerData& Counters() const = 0;
    // One change of the profile: `change` edits a copy and says whether it stands; only then is the
    // copy stored. False when it did not stand.
    virtual bool ChangeCounters(const std::function<bool(PlayerData&)>& change) = 0;
    // Lives through the profile's own rule (at most five, the refill timer started or reset).
    virtual void AddLives(int32_t lives) = 0;

    virtual void OpenWindow(ShopWindow window) = 0;
    virtual void CloseWindow(ShopWindow window) = 0;
    // The purchase window offers `pack`.
    virtual void ShowPack(const ShoopBooster& pack) = 0;
    // The rewards window shows `rewards`, in order.
    virtual void ShowRewards(std::span<const ShoopBooster> rewards) = 0;
    // The coin panel, for the shop's own windows; the screen under the shop may want it shown too.
    virtual void ShowCoinPanel(bool shown) = 0;
    virtual void ShowBalance(int32_t coins) = 0;
    // The lives window for a player with `lives`: its title says whether any is left, and at full
    // lives it offers nothing (a refill or a video would give nothing) but says they are full.
    virtual void ShowLivesLeft(int32_t lives) = 0;
    // The lives window's and the coin shop's video buttons.
    virtual void ShowVideoButtons(bool shown) = 0;
    // The coin shop's line under its packs: a store purchase did not go through (or, false, nothing).
    virtual void ShowStoreFailed(bool shown) = 0;

    virtual void PlaySound(AudioType sound) = 0;
    virtual void SendEvent(const std::string& name) = 0;
    // Where the shop is open, and the last level the player reached, for the event names.
    virtual analytics_event::ShopPlace Place() const = 0;
    virtual int32_t Reached() const = 0;

    virtual bool VideoReady() const = 0;
    // Asks for a rewarded video; the answer comes back through VideoAnswered with the same state.
    virtual void AskVideo(const std::string& state) = 0;
    // Starts buying `pack` in the platform's store; the answer comes back through StoreAnswered.
    virtual void BuyInStore(const CoinPack& pack) = 0;

    // The last shop window over a level has closed: the level goes on.
    virtual void UnfreezeGame() = 0;
    // The screen under the shop (the map) takes back its input after these windows close.
    virtual void LifesShopClosed() = 0;
    virtual void CoinShopClosed() = 0;
    virtual void OfferClosed() = 0;
};

struct ShopPrices {
    // The booster price table; when several rows sell one type, the last one is offered.
    std::vector<ShoopBooster> boosters;
    int32_t all_lifes_cost = 20;
    int32_t one_life_cost = 6;
    std::vector<CoinPack> coin_packs;
    // Coins a rewarded video gives in the coin shop.
    int32_t coins_for_video = 10;
    // The special offer: what it holds (boosters and coins), for `offer_cost` coins or for a rewarded
    // video.
    std::vector<ShoopBooster> offer;
    int32_t offer_cost = 0;

    // What the offer's contents would cost bought pack by pack (coins count as themselves): the price
    // the offer window shows struck through.
    int32_t OfferValue() const;
};

// The price table row that sells `type` (the last when several do), or null.
const ShoopBooster* FindPack(std::span<const ShoopBooster> table, BoosterType type);
// How many boosters a pack, a reward or the inventory holds: "x3", in every language.
std::string CountLabel(int32_t count);
// Adds every reward to its counter; false, changing nothing, if one has no counter or a negative count.
bool Credit(PlayerData& counters, std::span<const ShoopBooster> rewards);

class shop_rules {
  public:
    static constexpr const char* kLifeVideo = "life";
    static constexpr const char* kCoinsVideo = "coins";
    static constexpr const char* kOfferVideo = "offer";

    shop_rules(ShopPrices prices, shop_events& events);

    const ShopPrices& Prices() const { return prices_; }
    bool IsOpen(ShopWindow window) const { return open_[static_cast<size_t>(window)]; }
    bool AnyOpen() const;
    // The pack the purchase window offers; none before the first offer.
    const std::optional<ShoopBooster>& Offered() const { return temp_booster_; }
    // A booster purchase waits for coins: any change of the balance completes it once it can.
    bool WaitsForCoins() const { return fast_buy_; }
    // Shown in the rewards window and not collected yet (already credited).
    const std::vector<ShoopBooster>& Rewards() const { return rewards_; }

    // Booster purchase.
    void TryBuyBooster(BoosterType type);
    void BuyBooster();
    void CloseBuyBooster();
    void CloseFastBuy();
    // The balance changed: the panel shows it, and a purchase waiting for coins goes through if it can.
    void RefreshMoney();

    // Lives.
    void OpenLifesShop();
    void CloseLifesShop();
    void TryBuyAllLifes();
    void TryBuyOneLife();
    void TryGetLifeForVideo();

    // Coins.
    void OpenCyrensyShop();
    void CloseCurensyShop();
    void BuyCoinPack(size_t index);
    void StoreAnswered(const std::string& product, StoreOutcome outcome);
    void TryGetCoinsForVideo();

    // A rewarded video asked for by the shop has ended: `result` true when it rewards.
    void VideoAnswered(const std::string& state, bool result);

    // Rewards and the special offer.
    void AddRewardsFromBilling(std::vector<ShoopBooster> rewards);
    void GetReward();
    void OpenOffer13();
    void CloseOffer13();
    void BuyOffer();
    void TryGetOfferForVideo();

  private:
    // Every public operation runs inside one: when the last window over the screen closes, the
    // level under it goes on, whichever window closed last and however.
    class operation;

    void Open(ShopWindow window);
    void Close(ShopWindow window);
    void OpenFastBuy();
    void OpenRewards();
    // Credits the offer for `cost` coins (0 after a video); false, changing nothing, when short of coins.
    bool TakeOffer(int32_t cost);
    bool BuyLives(int32_t cost, int32_t lives, std::string (*event)(int32_t, analytics_event::ShopPlace));
    void Send(std::string name) { events_.SendEvent(name); }

    ShopPrices prices_;
    shop_events& events_;
    std::optional<ShoopBooster> temp_booster_;
    bool fast_buy_ = false;
    std::vector<ShoopBooster> rewards_;
    std::array<bool, kShopWindowCount> open_{};
    // A store purchase is under way for this product.
    std::optional<std::string> store_product_;
    int depth_ = 0;
    bool was_open_ = false;
};

} // namespace teatime
