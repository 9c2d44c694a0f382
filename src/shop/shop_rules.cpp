/*
 * Turns the player's shop actions into changes of counters and windows, and hands every visible or
 * stored effect to shop_events. A purchase short of coins travels furthest: BuyBooster opens the
 * fast-buy window and sets fast_buy_, the coin shop asks the store or a video for coins, the
 * answer is credited through AddRewardsFromBilling, and RefreshMoney then repeats the purchase
 * held in temp_booster_. RefreshMoney therefore has to be called after the balance grows, or the
 * purchase keeps waiting. Methods call one another freely, and an operation object in the
 * outermost one decides at its end whether the level resumes.
 */
#include "shop/shop_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace teatime {

namespace ae = analytics_event;

// The scan runs to the end, so when several rows share a type the last one wins. The result points
// into the caller's table and is valid only as long as that table is; it is null when no row
// matches.
const ShoopBooster* FindPack(std::span<const ShoopBooster> table, BoosterType type) {
    const ShoopBooster* found = nullptr;
    for (const ShoopBooster& row : table) {
        if (row.type == type) {
            found = &row;
        }
    }
    return found;
}

std::string CountLabel(int32_t count) {
    return "x" + std::to_string(count);
}

// All or nothing: the sums are made on a copy, and one bad reward leaves the counters untouched.
// Refused are a type without a counter, a negative count and a sum past the int32_t maximum. The
// limit is found by subtraction so that the test itself cannot overflow: with 2147483640 held and
// 10 to add, the limit is 2147483637, so the call returns false. An empty list succeeds.
bool Credit(PlayerData& counters, std::span<const ShoopBooster> rewards) {
    PlayerData credited = counters;
    for (const ShoopBooster& reward : rewards) {
        int32_t* counter = CounterFor(credited, reward.type);
        if (counter == nullptr || reward.count < 0 ||
            *counter > std::numeric_limits<int32_t>::max() - reward.count) {
            return false;
        }
        *counter += reward.count;
    }
    counters = credited;
    return true;
}

// Marks one player action, however many rules methods it passes through. depth_ counts the nested
// objects, and only the outermost destructor looks at the windows, so one window may close before
// another opens without the level resuming in between.
class shop_rules::operation {
  public:
    explicit operation(shop_rules& rules) : rules_(rules) { ++rules_.depth_; }
    ~operation() {
        if (--rules_.depth_ > 0) {
            return;
        }
        const bool open = rules_.AnyOpen();
        // The level resumes only on the change from some window open to none; an action that
        // starts and ends with everything closed reports nothing.
        if (rules_.was_open_ && !open) {
            rules_.events_.UnfreezeGame();
        }
        rules_.was_open_ = open;
    }
    operation(const operation&) = delete;
    operation& operator=(const operation&) = delete;

  private:
    shop_rules& rules_;
};

shop_rules::shop_rules(ShopPrices prices, shop_events& events) : prices_(std::move(prices)), events_(events) {}

bool shop_rules::AnyOpen() const {
    return std::any_of(open_.begin(), open_.end(), [](bool open) { return open; });
}

// Unlike Close, this reports to shop_events even if the window is already open. Both set the flag
// before the call, so a handler that asks IsOpen sees the new state.
void shop_rules::Open(ShopWindow window) {
    open_[static_cast<size_t>(window)] = true;
    events_.OpenWindow(window);
}

void shop_rules::Close(ShopWindow window) {
    if (!IsOpen(window)) {
        return;
    }
    open_[static_cast<size_t>(window)] = false;
    events_.CloseWindow(window);
}

// ---- Booster purchase ----

void shop_rules::TryBuyBooster(BoosterType type) {
    operation op(*this);
    if (const ShoopBooster* row = FindPack(prices_.boosters, type)) {
        temp_booster_ = *row;
        events_.ShowPack(*row);
    }
    events_.ShowCoinPanel(true);
    events_.ShowBalance(events_.Counters().money);
    Open(ShopWindow::booster);
    events_.PlaySound(AudioType::button);
    events_.PlaySound(AudioType::window);
    Send(ae::BoosterWindowOpened(events_.Reached(), events_.Place(), type));
}

void shop_rules::BuyBooster() {
    operation op(*this);
    if (!temp_booster_) {
        return;
    }
    // One copy serves the price check, the reward and the event, whatever happens to temp_booster_
    // in between.
    const ShoopBooster pack = *temp_booster_;
    const bool bought = events_.ChangeCounters([&](PlayerData& p) {
        if (pack.cost < 0 || p.money < pack.cost) {
            return false;
        }
        // The coins come off before Credit can refuse the pack, so a false result must leave the
        // stored counters as they were.
        p.money -= pack.cost;
        return Credit(p, std::span(&pack, 1));
    });
    if (bought) {
        // The rewards window opens before the purchase window goes, so the level stays paused.
        rewards_.push_back(pack);
        OpenRewards();
        CloseBuyBooster();
        Send(ae::BoosterBought(events_.Reached(), events_.Place(), pack.type));
    } else {
        // Sets fast_buy_, which lets RefreshMoney resume this purchase. With a pack at 50 and 30
        // coins held, 100 more coins make 130, and the retry leaves 80.
        OpenFastBuy();
        Send(ae::FastBuyOpened(events_.Reached(), events_.Place(), pack.type));
    }
    events_.PlaySound(AudioType::button);
}

void shop_rules::OpenFastBuy() {
    fast_buy_ = true;
    Open(ShopWindow::fast_buy);
    events_.PlaySound(AudioType::window);
}

void shop_rules::CloseBuyBooster() {
    operation op(*this);
    if (!IsOpen(ShopWindow::booster)) {
        return;
    }
    // Closing the purchase window gives up a purchase that waited for coins.
    fast_buy_ = false;
    Close(ShopWindow::fast_buy);
    Close(ShopWindow::booster);
    events_.ShowCoinPanel(false);
    events_.PlaySound(AudioType::button);
    events_.PlaySound(AudioType::window_close);
}

// Gives up the waiting purchase even when the window is already gone, for instance replaced by the
// coin shop. Code that wants the purchase to go on waiting calls Close on the window instead.
void shop_rules::CloseFastBuy() {
    operation op(*this);
    fast_buy_ = false;
    if (!IsOpen(ShopWindow::fast_buy)) {
        return;
    }
    Close(ShopWindow::fast_buy);
    events_.PlaySound(AudioType::window_close);
}

void shop_rules::RefreshMoney() {
    operation op(*this);
    const int32_t money = events_.Counters().money;
    events_.ShowBalance(money);
    // A purchase still short of coins keeps waiting in the window the player is in.
    if (!fast_buy_ || !temp_booster_ || money < temp_booster_->cost) {
        return;
    }
    // Cleared before buying, because BuyBooster changes the counters and that can lead back here;
    // with the flag still set the pack would be bought a second time.
    fast_buy_ = false;
    Close(ShopWindow::fast_buy);
    // The coin shop was opened for this purchase: it has done its part.
    Close(ShopWindow::coin_shop);
    BuyBooster();
    Send(ae::FastBuyRetried(events_.Reached(), events_.Place()));
}

// ---- Lives ----

void shop_rules::OpenLifesShop() {
    operation op(*this);
    Open(ShopWindow::lifes);
    events_.ShowVideoButtons(events_.VideoReady());
    events_.ShowLivesLeft(events_.Counters().lifes);
    events_.PlaySound(AudioType::button);
    events_.PlaySound(AudioType::lose_life);
}

void shop_rules::CloseLifesShop() {
    operation op(*this);
    if (!IsOpen(ShopWindow::lifes)) {
        return;
    }
    Close(ShopWindow::lifes);
    events_.LifesShopClosed();
    events_.PlaySound(AudioType::button);
    events_.PlaySound(AudioType::window_close);
}

// Returns true only when coins were taken and lives added. The event is passed as a function so
// that its text is built after the purchase, and only for one that succeeded.
bool shop_rules::BuyLives(int32_t cost, int32_t lives, std::string (*event)(int32_t, ae::ShopPlace)) {
    operation op(*this);
    events_.PlaySound(AudioType::button);
    if (events_.Counters().lifes >= kMaxLifes) {
        // Nothing to refill: no coins are taken for lives the player already has.
        CloseLifesShop();
        return false;
    }
    const bool paid = events_.ChangeCounters([&](PlayerData& p) {
        if (cost < 0 || p.money < cost) {
            return false;
        }
        p.money -= cost;
        return true;
    });
    if (!paid) {
        // The lives window stays open and nothing is marked as waiting, so once the coins arrive
        // the player has to press the button again.
        OpenCyrensyShop();
        return false;
    }
    // Within the same frame as the payment, so both reach the stored profile together.
    events_.AddLives(lives);
    CloseLifesShop();
    Send(event(events_.Reached(), events_.Place()));
    return true;
}

void shop_rules::TryBuyAllLifes() {
    // The price is the same however many lives are missing: kMaxLifes is requested even if only
    // one is gone.
    BuyLives(prices_.all_lifes_cost, kMaxLifes, ae::AllLivesBought);
}

void shop_rules::TryBuyOneLife() {
    BuyLives(prices_.one_life_cost, 1, ae::OneLifeBought);
}

void shop_rules::TryGetLifeForVideo() {
    operation op(*this);
    events_.AskVideo(kLifeVideo);
    events_.PlaySound(AudioType::button);
    Send(ae::LifeVideoAsked(events_.Reached(), events_.Place()));
}

// The state string given to AskVideo comes back here and selects the reward. A false result
// changes nothing.
void shop_rules::VideoAnswered(const std::string& state, bool result) {
    operation op(*this);
    if (!result) {
        return;
    }
    if (state == kLifeVideo) {
        events_.AddLives(1);
        CloseLifesShop();
    } else if (state == kCoinsVideo) {
        AddRewardsFromBilling({ShoopBooster{BoosterType::money, "", 0, prices_.coins_for_video}});
    } else if (state == kOfferVideo && IsOpen(ShopWindow::offer)) {
        // The offer is granted only if its window is still open when the video ends. A cost of 0
        // passes the price check for any balance that is not negative.
        TakeOffer(0);
    }
}

// ---- Coins ----

void shop_rules::OpenCyrensyShop() {
    operation op(*this);
    // The fast-buy window gives way to the coin shop; its purchase still waits for the coins.
    Close(ShopWindow::fast_buy);
    events_.ShowStoreFailed(false);
    events_.ShowVideoButtons(events_.VideoReady());
    events_.ShowCoinPanel(true);
    events_.ShowBalance(events_.Counters().money);
    Open(ShopWindow::coin_shop);
    events_.PlaySound(AudioType::window);
    Send(ae::CoinShopOpened(events_.Reached(), events_.Place()));
}

void shop_rules::CloseCurensyShop() {
    operation op(*this);
    if (!IsOpen(ShopWindow::coin_shop)) {
        return;
    }
    // The player leaves without the coins, so the waiting booster purchase is dropped here;
    // RefreshMoney closes the window directly because it is about to complete that purchase.
    fast_buy_ = false;
    Close(ShopWindow::coin_shop);
    events_.PlaySound(AudioType::window_close);
    // The purchase window shows the balance too, so the panel stays while that window is open.
    if (!IsOpen(ShopWindow::booster)) {
        events_.ShowCoinPanel(false);
    }
    events_.CoinShopClosed();
}

void shop_rules::BuyCoinPack(size_t index) {
    operation op(*this);
    events_.PlaySound(AudioType::button);
    if (index >= prices_.coin_packs.size() || store_product_ || !IsOpen(ShopWindow::coin_shop)) {
        return;
    }
    events_.ShowStoreFailed(false);
    const CoinPack& pack = prices_.coin_packs[index];
    // Set before the store is called, so that an answer arriving inside the call is recognised.
    // Until an answer clears it, further presses on any pack are ignored.
    store_product_ = pack.product;
    events_.BuyInStore(pack);
}

// Accepts an answer only for the product being waited for, and only once. The coin shop need not
// be open any more: a pack paid for after the window closed is still credited.
void shop_rules::StoreAnswered(const std::string& product, StoreOutcome outcome) {
    operation op(*this);
    if (!store_product_ || *store_product_ != product) {
        return;
    }
    store_product_.reset();
    const auto pack = std::find_if(prices_.coin_packs.begin(), prices_.coin_packs.end(),
                                   [&](const CoinPack& p) { return p.product == product; });
    switch (outcome) {
    case StoreOutcome::bought:
        if (pack != prices_.coin_packs.end()) {
            AddRewardsFromBilling({ShoopBooster{BoosterType::money, pack->ico, 0, pack->coins}});
        }
        break;
    case StoreOutcome::cancelled:
        break;
    case StoreOutcome::failed:
        events_.ShowStoreFailed(true);
        break;
    }
}

void shop_rules::TryGetCoinsForVideo() {
    operation op(*this);
    events_.AskVideo(kCoinsVideo);
    events_.PlaySound(AudioType::button);
}

// ---- Rewards and the offer ----

void shop_rules::OpenRewards() {
    events_.PlaySound(AudioType::window_close);
    events_.ShowRewards(rewards_);
    Open(ShopWindow::rewards);
    events_.PlaySound(AudioType::reward);
}

void shop_rules::AddRewardsFromBilling(std::vector<ShoopBooster> rewards) {
    operation op(*this);
    CloseOffer13();
    // The table's icon replaces the given one; a type without a row keeps its own, such as the
    // coin pack's.
    for (ShoopBooster& reward : rewards) {
        if (const ShoopBooster* row = FindPack(prices_.boosters, reward.type)) {
            reward.ico = row->ico;
        }
    }
    // The list shown replaces whatever was shown; what was shown before is already credited.
    rewards_ = rewards;
    // rewards_ is filled before crediting because the new coins can complete a waiting purchase
    // inside this call, and BuyBooster appends its pack to the list. The coins and the booster are
    // then shown together.
    if (!events_.ChangeCounters([&](PlayerData& p) { return Credit(p, rewards); })) {
        rewards_.clear();
        return;
    }
    // Crediting coins may have completed a purchase that waited for them, which already opened
    // the window with its pack added.
    if (!IsOpen(ShopWindow::rewards)) {
        OpenRewards();
    } else {
        // Also reached when an earlier rewards window was never dismissed; it then shows the new
        // list in place.
        events_.ShowRewards(rewards_);
    }
}

// Only dismisses the window: the rewards were credited before it opened.
void shop_rules::GetReward() {
    operation op(*this);
    if (!IsOpen(ShopWindow::rewards)) {
        return;
    }
    rewards_.clear();
    Close(ShopWindow::rewards);
    events_.PlaySound(AudioType::button);
    events_.PlaySound(AudioType::window_close);
}

void shop_rules::OpenOffer13() {
    operation op(*this);
    Open(ShopWindow::offer);
    events_.ShowCoinPanel(true);
    events_.ShowBalance(events_.Counters().money);
    events_.ShowVideoButtons(events_.VideoReady());
    events_.PlaySound(AudioType::window);
}

void shop_rules::CloseOffer13() {
    operation op(*this);
    if (!IsOpen(ShopWindow::offer)) {
        return;
    }
    Close(ShopWindow::offer);
    events_.ShowCoinPanel(false);
    events_.PlaySound(AudioType::window_close);
    events_.OfferClosed();
}

// Payment and contents go into one change of the counters. There is no operation object here,
// since both callers already hold one.
bool shop_rules::TakeOffer(int32_t cost) {
    const bool taken = events_.ChangeCounters([&](PlayerData& p) {
        if (cost < 0 || p.money < cost) {
            return false;
        }
        p.money -= cost;
        return Credit(p, prices_.offer);
    });
    if (!taken) {
        return false;
    }
    rewards_ = prices_.offer;
    OpenRewards();
    // Closed after the rewards window opens, so OfferClosed reaches the screen with that window
    // already up.
    CloseOffer13();
    return true;
}

void shop_rules::BuyOffer() {
    operation op(*this);
    events_.PlaySound(AudioType::button);
    if (!IsOpen(ShopWindow::offer) || prices_.offer.empty()) {
        return;
    }
    if (!TakeOffer(prices_.offer_cost)) {
        OpenCyrensyShop();
    }
}

void shop_rules::TryGetOfferForVideo() {
    operation op(*this);
    events_.PlaySound(AudioType::button);
    if (IsOpen(ShopWindow::offer) && !prices_.offer.empty()) {
        events_.AskVideo(kOfferVideo);
    }
}

// What the offer's contents would cost in coins at the table's prices. Coins count one for one,
// and items without a usable pack add nothing. With a pack of 3 for 50, two pieces give (100 + 2)
// / 3 = 34.
int32_t ShopPrices::OfferValue() const {
    int64_t value = 0;
    for (const ShoopBooster& item : offer) {
        if (item.type == BoosterType::money) {
            value += item.count;
        } else if (const ShoopBooster* pack = FindPack(boosters, item.type); pack != nullptr && pack->count > 0) {
            // Rounded up: the packs are not sold by the piece.
            value += (static_cast<int64_t>(pack->cost) * item.count + pack->count - 1) / pack->count;
        }
    }
    // The sum is kept in 64 bits and capped here, so a huge offer cannot wrap to a negative value.
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

} // namespace teatime
