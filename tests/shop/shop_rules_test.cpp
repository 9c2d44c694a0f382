// The shop's rules on their own: prices, what a purchase changes in the profile and when, the purchase
// that waits for coins, the rewards window, lives, the coin shop's store and videos, and the level
// under the shop's windows going on whichever way they close.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "shop/shop_rules.h"

namespace teatime {
namespace {

using analytics_event::ShopPlace;

// Stands in for the profile and the screen: keeps counters, records what the shop shows and asks for.
// Like the real profile, a change of the balance makes the shop redraw it (and so retry a purchase).
class FakeShopWorld : public shop_events {
  public:
    // Tests write this directly to set up a profile. Such a write skips ChangeCounters, so it
    // neither counts as a change nor makes the rules look at the balance again.
    PlayerData counters;
    // Null until the test links the rules. While it is null, a change of money is stored but
    // nothing is redrawn or retried.
    shop_rules* rules = nullptr;
    // Counts only changes that were accepted. Lives given through AddLives are not in it.
    int changes = 0;
    std::vector<std::string> sent;
    std::vector<std::string> videos_asked;
    std::vector<std::string> store_asked;
    std::vector<ShoopBooster> shown_rewards;
    ShoopBooster shown_pack;
    int unfreezes = 0;
    int coin_shop_closed = 0;
    int lifes_shop_closed = 0;
    int offers_closed = 0;
    bool video_ready = true;
    bool store_failed_shown = false;
    // Starts at -1, which no real balance here equals, so a balance that was never shown cannot
    // pass for one of 0.
    int32_t balance_shown = -1;
    ShopPlace place = ShopPlace::other;
    int32_t reached = 0;

    const PlayerData& Counters() const override { return counters; }
    // The change runs on a copy, so a callback that returns false leaves the counters untouched
    // and is not counted, even if it had already altered some fields.
    bool ChangeCounters(const std::function<bool(PlayerData&)>& change) override {
        PlayerData copy = counters;
        if (!change(copy)) {
            return false;
        }
        ++changes;
        // Compared before the copy is stored; afterwards both sides would be equal and the rules
        // would never hear of new coins.
        const bool money_changed = copy.money != counters.money;
        counters = copy;
        // This can come back into ChangeCounters when a purchase is waiting, so the new counters
        // must be stored first. With 25 coins and 10 more, the outer change stores 35 and the
        // inner one takes 30, leaving 5. Stored after the refresh, the outer copy would wipe out
        // the purchase.
        if (money_changed && rules != nullptr) {
            rules->RefreshMoney();
        }
        return true;
    }
    // Lives are capped at kMaxLifes, so at 3 lives a gift of 5 ends at the cap. It goes past
    // ChangeCounters and so triggers no refresh of the money.
    void AddLives(int32_t lives) override { counters.lifes = std::min(kMaxLifes, counters.lifes + lives); }
    // Window calls are ignored because the tests ask the rules themselves, through IsOpen and
    // AnyOpen, which windows are up.
    void OpenWindow(ShopWindow) override {}
    void CloseWindow(ShopWindow) override {}
    void ShowPack(const ShoopBooster& pack) override { shown_pack = pack; }
    void ShowRewards(std::span<const ShoopBooster> rewards) override {
        // The span only views the caller's list, so its elements are copied. Each call replaces
        // the list before it, which lets tests compare the whole list last shown.
        shown_rewards.assign(rewards.begin(), rewards.end());
    }
    void ShowCoinPanel(bool) override {}
    void ShowBalance(int32_t coins) override { balance_shown = coins; }
    void ShowLivesLeft(int32_t) override {}
    void ShowVideoButtons(bool) override {}
    void ShowStoreFailed(bool shown) override { store_failed_shown = shown; }
    void PlaySound(AudioType) override {}
    void SendEvent(const std::string& name) override { sent.push_back(name); }
    ShopPlace Place() const override { return place; }
    int32_t Reached() const override { return reached; }
    bool VideoReady() const override { return video_ready; }
    void AskVideo(const std::string& state) override { videos_asked.push_back(state); }
    // Records the request and answers nothing. A test plays the store's part by calling
    // StoreAnswered, so it can look at the state in between or give an answer that does not match.
    void BuyInStore(const CoinPack& pack) override { store_asked.push_back(pack.product); }
    void UnfreezeGame() override { ++unfreezes; }
    void LifesShopClosed() override { ++lifes_shop_closed; }
    void CoinShopClosed() override { ++coin_shop_closed; }
    void OfferClosed() override { ++offers_closed; }

    // Coins from elsewhere (a map coin, a video), through the profile as the game gives them.
    void GiveCoins(int32_t coins) {
        // Going through ChangeCounters rather than writing the field is what lets a waiting
        // purchase see the coins.
        ChangeCounters([&](PlayerData& p) {
            p.money += coins;
            return true;
        });
    }
    bool Sent(const std::string& name) const { return std::find(sent.begin(), sent.end(), name) != sent.end(); }
};

// The pack most tests buy: 30 coins for 3 hammers. The icon counts in comparisons too, so a pack
// shown with another row's picture would fail them.
const ShoopBooster kHammers{BoosterType::hammer, "ui/booster_hammer", 30, 3};

// A small price table with round numbers. It sets no prices for lives, so the lives tests run on
// the defaults of ShopPrices, and it has no row for cookies, which other tests rely on.
ShopPrices TestPrices() {
    ShopPrices prices;
    prices.boosters = {
        {BoosterType::hammer, "ui/old_hammer", 99, 1}, // an earlier row for the same kind: the last one sells
        kHammers,
        {BoosterType::max, "ui/booster_mix", 25, 2},
        {BoosterType::level_cup, "ui/booster_cup", 20, 2},
    };
    prices.coin_packs = {{"coins.small", 100, "0.99", "ui/coin"}, {"coins.large", 800, "5.99", "ui/coin_bowl"}};
    prices.coins_for_video = 10;
    // The entries carry no price of their own; the offer as a whole costs the 40 coins below.
    prices.offer = {{BoosterType::hammer, "", 0, 2}, {BoosterType::level_cup, "", 0, 1}};
    prices.offer_cost = 40;
    return prices;
}

class ShopRules : public ::testing::Test {
  protected:
    // The rules are built on a reference to the world, while the world needs a pointer back to the
    // rules, so the second link can only be made in the body.
    ShopRules() : rules(TestPrices(), world) {
        world.rules = &rules;
        // Enough for one hammer pack (30) or one offer (40), but not for two of either, so a
        // second purchase runs short.
        world.counters.money = 50;
    }
    // Must stay declared above the rules: members are built in this order and destroyed in
    // reverse, so the world outlives the object that refers to it.
    FakeShopWorld world;
    shop_rules rules;
};

TEST_F(ShopRules, BuyingAPackTakesTheCoinsAndCreditsItInOneChangeOfTheProfile) {
    struct Case {
        int32_t money;
        int32_t money_after;
    };
    // The second case has exactly the price, 30 coins for a 30-coin pack, so a balance equal to
    // the cost must be enough and end at 0.
    for (const Case c : {Case{50, 20}, Case{30, 0}}) {
        SCOPED_TRACE(c.money);
        FakeShopWorld w;
        shop_rules r(TestPrices(), w);
        w.rules = &r;
        w.counters.money = c.money;
        const int32_t hammers = w.counters.hammer_count;
        r.TryBuyBooster(BoosterType::hammer);
        EXPECT_EQ(w.shown_pack, kHammers); // the last row of the kind
        EXPECT_TRUE(r.IsOpen(ShopWindow::booster));
        r.BuyBooster();
        // One change means the coins and the hammers move together; the profile is at no point
        // without both or with both.
        EXPECT_EQ(w.changes, 1);
        EXPECT_EQ(w.counters.money, c.money_after);
        EXPECT_EQ(w.counters.hammer_count, hammers + 3);
        EXPECT_EQ(w.balance_shown, c.money_after);
        EXPECT_FALSE(r.IsOpen(ShopWindow::booster));
        EXPECT_TRUE(r.IsOpen(ShopWindow::rewards));
        EXPECT_EQ(w.shown_rewards, std::vector<ShoopBooster>{kHammers});
        // The whole list is compared, so the order counts and an extra event would fail. The
        // prefix is built from the fixture's defaults: level 0 reached, and the place "other".
        EXPECT_EQ(w.sent, (std::vector<std::string>{"0O_TBB_hammer", "0O_BBA_hammer"}));
    }
}

TEST_F(ShopRules, TooFewCoinsOpensFastBuyAndThePurchaseGoesThroughOnceTheCoinsAreThere) {
    // 20 coins short of the pack, so BuyBooster must leave the money alone and wait instead of
    // failing for good.
    world.counters.money = 10;
    const int32_t hammers = world.counters.hammer_count;
    rules.TryBuyBooster(BoosterType::hammer);
    rules.BuyBooster();
    EXPECT_TRUE(rules.IsOpen(ShopWindow::fast_buy));
    EXPECT_TRUE(rules.WaitsForCoins());
    EXPECT_EQ(world.counters.money, 10);
    EXPECT_TRUE(world.Sent("0O_OFB_hammer"));

    // Still short: the window stays and nothing is bought.
    world.GiveCoins(15);
    EXPECT_TRUE(rules.IsOpen(ShopWindow::fast_buy));
    EXPECT_EQ(world.counters.hammer_count, hammers);

    // The gifts add up to 10 + 15 + 10 = 35. The refresh inside this call completes the purchase,
    // so 5 coins are left by the time GiveCoins returns.
    world.GiveCoins(10);
    EXPECT_EQ(world.counters.money, 5);
    EXPECT_EQ(world.counters.hammer_count, hammers + 3);
    EXPECT_FALSE(rules.IsOpen(ShopWindow::fast_buy));
    EXPECT_FALSE(rules.IsOpen(ShopWindow::booster));
    EXPECT_TRUE(rules.IsOpen(ShopWindow::rewards));
    EXPECT_FALSE(rules.WaitsForCoins());
    EXPECT_TRUE(world.Sent("0O_FBA"));

    // Done once: more coins later buy nothing more.
    world.GiveCoins(100);
    EXPECT_EQ(world.counters.hammer_count, hammers + 3);
}

TEST_F(ShopRules, CoinsBoughtInTheCoinShopCompleteTheWaitingPurchaseAndBothAreShown) {
    world.counters.money = 10;
    const int32_t hammers = world.counters.hammer_count;
    rules.TryBuyBooster(BoosterType::hammer);
    rules.BuyBooster();
    // Moving on from fast-buy to the coin shop closes the first window but must not drop the
    // waiting purchase.
    rules.OpenCyrensyShop();
    EXPECT_FALSE(rules.IsOpen(ShopWindow::fast_buy));
    EXPECT_TRUE(rules.WaitsForCoins()); // the coin shop is where the coins come from
    rules.BuyCoinPack(0);
    ASSERT_EQ(world.store_asked, std::vector<std::string>{"coins.small"});
    // Crediting the 100 coins changes the balance, and that sets off the waiting purchase inside
    // this one call: 10 + 100 - 30 = 80.
    rules.StoreAnswered("coins.small", StoreOutcome::bought);

    EXPECT_EQ(world.counters.money, 10 + 100 - 30);
    EXPECT_EQ(world.counters.hammer_count, hammers + 3);
    EXPECT_FALSE(rules.IsOpen(ShopWindow::coin_shop));
    EXPECT_TRUE(rules.IsOpen(ShopWindow::rewards));
    // Coins come first and hammers second, the order in which they were credited. One rewards
    // window shows both, so the second grant must not replace the first in the list.
    ASSERT_EQ(world.shown_rewards.size(), 2u);
    EXPECT_EQ(world.shown_rewards[0].type, BoosterType::money);
    EXPECT_EQ(world.shown_rewards[0].count, 100);
    EXPECT_EQ(world.shown_rewards[1], kHammers);
}

TEST_F(ShopRules, TwoPurchasesInARowAreBothCreditedAndShownAndCollectingGrantsNothingMore) {
    world.counters.money = 100;
    const PlayerData before = world.counters;
    rules.TryBuyBooster(BoosterType::hammer);
    rules.BuyBooster();
    // Bought while the rewards window of the first pack is still open. The list grows to two equal
    // entries instead of merging them or starting again.
    rules.TryBuyBooster(BoosterType::hammer);
    rules.BuyBooster();
    EXPECT_EQ(world.counters.money, 40);
    EXPECT_EQ(world.counters.hammer_count, before.hammer_count + 6);
    EXPECT_EQ(world.shown_rewards, (std::vector<ShoopBooster>{kHammers, kHammers}));

    // Taken after the purchases, because the goods are credited when bought. Collecting only
    // empties the list and closes the window, so a second call changes nothing either.
    const PlayerData bought = world.counters;
    rules.GetReward();
    rules.GetReward();
    EXPECT_EQ(world.counters, bought);
    EXPECT_FALSE(rules.IsOpen(ShopWindow::rewards));
    EXPECT_TRUE(rules.Rewards().empty());
}

TEST_F(ShopRules, RewardsFromOutsideAreCreditedOnceWhenHandedInWithTheTableIcons) {
    const PlayerData before = world.counters;
    // The icons handed in differ from the table's on purpose: a kind that has a row is shown with
    // that row's picture. For hammers it is the last row's, not "ui/old_hammer".
    rules.AddRewardsFromBilling({{BoosterType::money, "ui/chest", 0, 25},
                                 {BoosterType::level_cup, "ui/any", 0, 2},
                                 {BoosterType::hammer, "ui/any", 0, 1}});
    EXPECT_EQ(world.changes, 1);
    EXPECT_EQ(world.counters.money, before.money + 25);
    EXPECT_EQ(world.counters.level_cups, before.level_cups + 2);
    EXPECT_EQ(world.counters.hammer_count, before.hammer_count + 1);
    ASSERT_EQ(world.shown_rewards.size(), 3u);
    EXPECT_EQ(world.shown_rewards[0].ico, "ui/chest"); // no row sells coins: its own picture
    EXPECT_EQ(world.shown_rewards[1].ico, "ui/booster_cup");
    EXPECT_EQ(world.shown_rewards[2].ico, "ui/booster_hammer");

    const PlayerData granted = world.counters;
    rules.GetReward();
    rules.GetReward();
    EXPECT_EQ(world.counters, granted);
    EXPECT_EQ(world.changes, 1);
}

TEST_F(ShopRules, ARewardListThatCannotAllBeCreditedCreditsNothing) {
    const PlayerData before = world.counters;
    // The good entry stands before the kind that does not exist, so a grant made entry by entry
    // would already have given 25 coins when it reached the bad one.
    rules.AddRewardsFromBilling({{BoosterType::money, "", 0, 25}, {static_cast<BoosterType>(42), "", 0, 1}});
    EXPECT_EQ(world.counters, before);
    EXPECT_FALSE(rules.IsOpen(ShopWindow::rewards));
}

TEST_F(ShopRules, LivesForCoins) {
    struct Case {
        const char* name;
        int32_t lives;
        int32_t money;
        bool all;
        int32_t lives_after;
        int32_t money_after;
        bool coin_shop;
        const char* event;
    };
    // A refill costs 20 coins whatever is missing and a single life costs 6, so 50 becomes 30 or
    // 44. Balances of 19 and 5 are each one coin short, and 20 is just enough. At five lives no
    // coins may be taken.
    const Case cases[] = {
        {"all lives at none", 0, 50, true, 5, 30, false, "0O_BAL"},
        {"all lives at three", 3, 20, true, 5, 0, false, "0O_BAL"},
        {"one life", 2, 50, false, 3, 44, false, "0O_BOL"},
        {"one life, too few coins", 0, 5, false, 0, 5, true, nullptr},
        {"all lives, too few coins", 1, 19, true, 1, 19, true, nullptr},
        {"all lives at five: nothing to buy", 5, 50, true, 5, 50, false, nullptr},
        {"one life at five: nothing to buy", 5, 50, false, 5, 50, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShopWorld w;
        shop_rules r(TestPrices(), w);
        w.rules = &r;
        w.counters.lifes = c.lives;
        w.counters.money = c.money;
        r.OpenLifesShop();
        if (c.all) {
            r.TryBuyAllLifes();
        } else {
            r.TryBuyOneLife();
        }
        EXPECT_EQ(w.counters.lifes, c.lives_after);
        EXPECT_EQ(w.counters.money, c.money_after);
        EXPECT_EQ(r.IsOpen(ShopWindow::coin_shop), c.coin_shop);
        // Bought or nothing to buy, the window goes; short of coins, it waits under the coin shop.
        EXPECT_EQ(r.IsOpen(ShopWindow::lifes), c.coin_shop);
        // A null event stands for a case without a sale, where the list of events is left
        // unchecked.
        if (c.event != nullptr) {
            EXPECT_TRUE(w.Sent(c.event));
        }
    }
}

TEST_F(ShopRules, ALifeForAVideoComesOnlyWithARewardingAnswerToTheShopsOwnRequest) {
    struct Case {
        const char* name;
        std::string state;
        bool result;
        int32_t lives_after;
    };
    const Case cases[] = {
        {"watched", shop_rules::kLifeVideo, true, 2},
        {"failed", shop_rules::kLifeVideo, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShopWorld w;
        shop_rules r(TestPrices(), w);
        // The rules pointer stays null here, as this path changes lives and not coins.
        w.counters.lifes = 1;
        r.OpenLifesShop();
        r.TryGetLifeForVideo();
        EXPECT_EQ(w.videos_asked, std::vector<std::string>{"life"});
        EXPECT_TRUE(w.Sent("0O_GLV"));
        r.VideoAnswered(c.state, c.result);
        EXPECT_EQ(w.counters.lifes, c.lives_after);
        // A rewarding answer closes the lives window; a failed one leaves it open so that the
        // player can choose something else.
        EXPECT_EQ(r.IsOpen(ShopWindow::lifes), !c.result);
    }
}

TEST_F(ShopRules, CoinsForAVideoAreCreditedAndShown) {
    rules.OpenCyrensyShop();
    rules.TryGetCoinsForVideo();
    EXPECT_EQ(world.videos_asked, std::vector<std::string>{"coins"});
    // The failing answer comes first, so that the 10 coins seen after the next one can only come
    // from the rewarding answer.
    rules.VideoAnswered("coins", false);
    EXPECT_EQ(world.counters.money, 50);
    rules.VideoAnswered("coins", true);
    EXPECT_EQ(world.counters.money, 60);
    EXPECT_TRUE(rules.IsOpen(ShopWindow::rewards));
}

TEST_F(ShopRules, TheStoresOtherAnswersBuyNothing) {
    rules.OpenCyrensyShop();
    rules.BuyCoinPack(1);
    rules.BuyCoinPack(0); // one purchase at a time
    EXPECT_EQ(world.store_asked, std::vector<std::string>{"coins.large"});
    rules.StoreAnswered("coins.small", StoreOutcome::bought); // not what was asked for
    EXPECT_EQ(world.counters.money, 50);
    // The answer for the wrong product above did not end the wait: the large pack is still the one
    // asked for, so its failure is accepted and shown.
    rules.StoreAnswered("coins.large", StoreOutcome::failed);
    EXPECT_EQ(world.counters.money, 50);
    EXPECT_TRUE(world.store_failed_shown);
    // This works only because the failure ended the earlier request. Starting a new purchase also
    // clears the failure message, and a cancelled one does not bring it back.
    rules.BuyCoinPack(0);
    EXPECT_FALSE(world.store_failed_shown);
    rules.StoreAnswered("coins.small", StoreOutcome::cancelled);
    EXPECT_EQ(world.counters.money, 50);
    EXPECT_FALSE(world.store_failed_shown);
    EXPECT_TRUE(rules.IsOpen(ShopWindow::coin_shop));
    EXPECT_FALSE(rules.IsOpen(ShopWindow::rewards));
    rules.BuyCoinPack(7); // no such pack
    // The two requests are the large and then the small pack. The cancelled answer freed the
    // store, so it is the index, past the end of two packs, that stops the third.
    EXPECT_EQ(world.store_asked.size(), 2u);
}

TEST_F(ShopRules, EveryWayOutOfTheShopLetsTheLevelGoOnOnceAndOnlyWhenTheLastWindowCloses) {
    using Step = std::function<void(shop_rules&, FakeShopWorld&)>;
    const Step offer = [](shop_rules& r, FakeShopWorld&) { r.TryBuyBooster(BoosterType::hammer); };
    const Step buy = [](shop_rules& r, FakeShopWorld&) { r.BuyBooster(); };
    const Step close = [](shop_rules& r, FakeShopWorld&) { r.CloseBuyBooster(); };
    const Step close_fast_buy = [](shop_rules& r, FakeShopWorld&) { r.CloseFastBuy(); };
    const Step coin_shop = [](shop_rules& r, FakeShopWorld&) { r.OpenCyrensyShop(); };
    const Step close_coin_shop = [](shop_rules& r, FakeShopWorld&) { r.CloseCurensyShop(); };
    // Request and answer are one step. With 10 coins the pack brings 110, the waiting hammers are
    // bought at once, and the rewards window takes over from the coin shop.
    const Step pack_bought = [](shop_rules& r, FakeShopWorld&) {
        r.BuyCoinPack(0);
        r.StoreAnswered("coins.small", StoreOutcome::bought);
    };
    const Step collect = [](shop_rules& r, FakeShopWorld&) { r.GetReward(); };
    struct Case {
        const char* name;
        int32_t money;
        std::vector<Step> steps;
    };
    // Each list ends with the step that closes the last window. A new way out of the shop belongs
    // here as its own row.
    const std::vector<Case> cases = {
        {"closed", 50, {offer, close}},
        {"bought and collected", 50, {offer, buy, collect}},
        {"short, fast-buy closed, then closed", 10, {offer, buy, close_fast_buy, close}},
        {"short, coin shop closed, then closed", 10, {offer, buy, coin_shop, close_coin_shop, close}},
        {"short, coins bought, collected", 10, {offer, buy, coin_shop, pack_bought, collect}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShopWorld w;
        shop_rules r(TestPrices(), w);
        w.rules = &r;
        w.counters.money = c.money;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i](r, w);
            const bool last = i + 1 == c.steps.size();
            // Checked after each step and not just at the end: a level released while one window
            // hands over to another would show as an early 1, and one released twice as a 2.
            EXPECT_EQ(w.unfreezes, last ? 1 : 0) << "after step " << i;
            EXPECT_EQ(r.AnyOpen(), !last) << "after step " << i;
        }
    }
}

TEST_F(ShopRules, EventsNameThePlaceAndTheLastLevelReached) {
    world.place = ShopPlace::map;
    world.reached = 12;
    rules.TryBuyBooster(BoosterType::hammer);
    world.place = ShopPlace::game;
    rules.OpenCyrensyShop();
    // The prefix is the level reached plus a letter for the place, read when the event is sent:
    // the same rules give 12M on the map and 12G in the game.
    EXPECT_EQ(world.sent, (std::vector<std::string>{"12M_TBB_hammer", "12G_OCS"}));
}

TEST_F(ShopRules, AKindWithNoRowKeepsTheLastOfferAndBuyingBeforeAnyOfferDoesNothing) {
    // No kind has been offered yet, so there is nothing to price; the call must neither change the
    // profile nor open fast-buy.
    rules.BuyBooster();
    EXPECT_EQ(world.changes, 0);
    EXPECT_FALSE(rules.IsOpen(ShopWindow::fast_buy));
    rules.TryBuyBooster(BoosterType::max);
    rules.TryBuyBooster(BoosterType::cookie); // no row sells it
    ASSERT_TRUE(rules.Offered());
    EXPECT_EQ(rules.Offered()->type, BoosterType::max);
    // The event is sent even though no row was found, so it names the kind asked for while the
    // offer stays on the earlier one.
    EXPECT_TRUE(world.Sent("0O_TBB_cookie"));
}

TEST_F(ShopRules, TheOfferIsBoughtWithCoinsOrSendsThePlayerToTheCoinShop) {
    const PlayerData before = world.counters;
    rules.OpenOffer13();
    rules.BuyOffer();
    EXPECT_EQ(world.counters.money, before.money - 40);
    EXPECT_EQ(world.counters.hammer_count, before.hammer_count + 2);
    EXPECT_EQ(world.counters.level_cups, before.level_cups + 1);
    EXPECT_FALSE(rules.IsOpen(ShopWindow::offer));
    EXPECT_EQ(world.offers_closed, 1);
    EXPECT_TRUE(rules.IsOpen(ShopWindow::rewards));

    rules.GetReward();
    rules.OpenOffer13();
    // After the first offer 50 - 40 = 10 coins are left. The offer window stays open under the
    // coin shop, so the player comes back to it.
    rules.BuyOffer(); // 10 coins left
    EXPECT_EQ(world.counters.money, before.money - 40);
    EXPECT_TRUE(rules.IsOpen(ShopWindow::coin_shop));
    EXPECT_TRUE(rules.IsOpen(ShopWindow::offer));
}


TEST_F(ShopRules, TheOfferForAVideoGrantsItOnceTheVideoRewardsAndOnlyWhileItIsOpen) {
    const PlayerData before = world.counters;
    rules.TryGetOfferForVideo();
    EXPECT_TRUE(world.videos_asked.empty()) << "no offer window, no video";
    rules.OpenOffer13();
    rules.TryGetOfferForVideo();
    // The request made before the window opened left no trace, so the list holds exactly one.
    ASSERT_EQ(world.videos_asked, std::vector<std::string>{shop_rules::kOfferVideo});
    rules.VideoAnswered(shop_rules::kOfferVideo, false);
    EXPECT_EQ(world.counters, before) << "a video skipped grants nothing";
    EXPECT_TRUE(rules.IsOpen(ShopWindow::offer));
    // The failed answer left the offer open, and an open offer is what this answer needs in order
    // to be granted.
    rules.VideoAnswered(shop_rules::kOfferVideo, true);
    EXPECT_EQ(world.counters.money, before.money) << "no coins taken";
    EXPECT_EQ(world.counters.hammer_count, before.hammer_count + 2);
    EXPECT_EQ(world.counters.level_cups, before.level_cups + 1);
    EXPECT_TRUE(rules.IsOpen(ShopWindow::rewards));
    EXPECT_FALSE(rules.IsOpen(ShopWindow::offer));
    // A second answer for the same video, the offer gone: nothing more.
    const PlayerData granted = world.counters;
    rules.VideoAnswered(shop_rules::kOfferVideo, true);
    EXPECT_EQ(world.counters, granted);
}

TEST(ShopPricesTest, TheOfferIsWorthItsContentsAtThePackPrices) {
    ShopPrices prices;
    // The offer's own entries have a cost of 0, so the value has to come from these rows, in
    // proportion to the count: 3 hammers are one whole pack, 30 coins.
    prices.boosters = {{BoosterType::hammer, "", 30, 3}, {BoosterType::max, "", 25, 2},
                       {BoosterType::level_teapot, "", 25, 2}};
    prices.offer = {{BoosterType::hammer, "", 0, 3}, {BoosterType::max, "", 0, 2},
                    {BoosterType::level_teapot, "", 0, 1}, {BoosterType::money, "", 0, 50}};
    // 30 + 25 + 13 (half a pack, rounded up) + 50 coins.
    EXPECT_EQ(prices.OfferValue(), 118);
    prices.offer.push_back({BoosterType::cookie, "", 0, 1}); // no pack sells it: worth nothing here
    EXPECT_EQ(prices.OfferValue(), 118);
}

} // namespace
} // namespace teatime
