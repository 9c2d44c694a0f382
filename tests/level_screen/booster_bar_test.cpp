// The booster bar's rules against a recording fake of the level around them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_screen/booster_bar.h"

namespace teatime {
namespace {

// The level's side of the bar, scripted and recorded. Two switches decide its answers, and the
// requests that change something are logged in call order, so a test can compare the whole
// sequence and catch an extra call as well as a missing one. The help shown is kept apart in
// `help`, and neither it nor the queries enter the log.
struct FakeLevel : booster_bar_events {
    bool takes = true;
    bool board_accepts = true;
    // One of each, indexed by LevelBoosterIndex, so a single payment shows as 0 and a second one
    // as -1.
    std::array<int32_t, 4> stock{1, 1, 1, 1};
    std::vector<std::string> calls;
    std::optional<LevelBooster> help;

    static std::string Name(LevelBooster b) { return std::string(LevelBoosterName(b)); }
    bool TakesBoosters() const override { return takes; }
    int32_t InStock(LevelBooster b) const override { return stock[LevelBoosterIndex(b)]; }
    void TakeFromStock(LevelBooster b) override {
        // No floor here: a bar that took from an empty stock would leave -1 behind, and the last
        // test would see it.
        --stock[LevelBoosterIndex(b)];
        calls.push_back("take " + Name(b));
    }
    void OfferPurchase(LevelBooster b) override { calls.push_back("shop " + Name(b)); }
    bool ArmOnBoard(LevelBooster b) override {
        // Logged before the answer, so a refused attempt still leaves its "arm" line, with no
        // "event" after it.
        calls.push_back("arm " + Name(b));
        return board_accepts;
    }
    void DisarmOnBoard(LevelBooster b) override { calls.push_back("disarm " + Name(b)); }
    bool MixBoard() override {
        calls.push_back("mix");
        return board_accepts;
    }
    void ShowArmed(LevelBooster, bool) override {}
    void ShowHelp(std::optional<LevelBooster> b) override { help = b; }
    void SendArmed(LevelBooster b) override { calls.push_back("event " + Name(b)); }
};

using Calls = std::vector<std::string>;

TEST(BoosterBar, APressArmsATargetedBoosterAndASecondPressDisarmsItFree) {
    // The mix is left out because it waits for no target: it acts on its first press.
    for (const LevelBooster b : {LevelBooster::hammer, LevelBooster::free_swap, LevelBooster::black_cookie}) {
        FakeLevel level;
        booster_bar bar(level);
        const std::string n = FakeLevel::Name(b);
        bar.Press(b);
        EXPECT_TRUE(bar.Armed(b)) << n;
        EXPECT_EQ(level.help, b) << n;
        bar.Press(b);
        EXPECT_FALSE(bar.Armed(b)) << n;
        EXPECT_EQ(level.help, std::nullopt) << n;
        EXPECT_EQ(level.calls, (Calls{"arm " + n, "event " + n, "disarm " + n})) << n << ": nothing paid";
        EXPECT_EQ(level.InStock(b), 1) << n;
    }
}

TEST(BoosterBar, ABoosterIsPaidWhenItActsAndOnlyThen) {
    FakeLevel level;
    booster_bar bar(level);
    bar.Press(LevelBooster::hammer);
    EXPECT_EQ(level.InStock(LevelBooster::hammer), 1) << "armed, not paid";
    bar.Used(LevelBooster::hammer);
    EXPECT_FALSE(bar.Armed(LevelBooster::hammer));
    EXPECT_EQ(level.InStock(LevelBooster::hammer), 0);
    EXPECT_EQ(level.help, std::nullopt);
    // The mix acts at once and the board reports it used as it starts.
    level.calls.clear();
    bar.Press(LevelBooster::mix);
    bar.Used(LevelBooster::mix);
    // Press gives the first two entries and Used the last: asking the board and sending the event
    // do not pay by themselves.
    EXPECT_EQ(level.calls, (Calls{"mix", "event mix", "take mix"}));
    EXPECT_FALSE(bar.Armed(LevelBooster::mix));
}

TEST(BoosterBar, NothingHappensWhenTheLevelTakesNoBoosterOrTheBoardRefusesIt) {
    for (const bool out_of_stock : {false, true}) {
        FakeLevel level;
        level.takes = false;
        // The empty braces set all four counts to 0. With no stock a press normally opens the
        // shop, so this round proves that the level's refusal is checked before the stock.
        level.stock = out_of_stock ? std::array<int32_t, 4>{} : level.stock;
        booster_bar bar(level);
        for (const LevelBooster b : kLevelBoosters) {
            bar.Press(b);
        }
        EXPECT_EQ(level.calls, Calls{}) << "no shop either: out of stock " << out_of_stock;
    }
    FakeLevel level;
    level.board_accepts = false;
    booster_bar bar(level);
    bar.Press(LevelBooster::hammer);
    bar.Press(LevelBooster::mix);
    EXPECT_FALSE(bar.Armed(LevelBooster::hammer));
    EXPECT_EQ(level.calls, (Calls{"arm hammer", "mix"})) << "no event for what did not happen";
    EXPECT_EQ(level.stock, (std::array<int32_t, 4>{1, 1, 1, 1}));
}

TEST(BoosterBar, OutOfStockOffersThePurchaseAndArmsNothing) {
    for (const LevelBooster b : kLevelBoosters) {
        FakeLevel level;
        level.stock[LevelBoosterIndex(b)] = 0;
        booster_bar bar(level);
        bar.Press(b);
        EXPECT_FALSE(bar.Armed(b));
        // The single entry also shows that the board was never asked, not even for the mix.
        EXPECT_EQ(level.calls, Calls{"shop " + FakeLevel::Name(b)});
    }
}

// Two boosters can be armed at once: arming the hammer does not disarm the free swap, and using
// the hammer pays for the hammer alone.
TEST(BoosterBar, AnArmedFreeSwapOutlivesAHammerArmedAndUsedAfterIt) {
    FakeLevel level;
    booster_bar bar(level);
    bar.Press(LevelBooster::free_swap);
    bar.Press(LevelBooster::hammer);
    EXPECT_EQ(level.help, LevelBooster::hammer) << "the help of the one armed last";
    bar.Used(LevelBooster::hammer);
    EXPECT_TRUE(bar.Armed(LevelBooster::free_swap));
    EXPECT_EQ(level.help, LevelBooster::free_swap) << "back to the one still armed";
    // The hammer's count is the first slot, now down from 1 to 0; the free swap's is still 1.
    EXPECT_EQ(level.stock, (std::array<int32_t, 4>{0, 1, 1, 1}));
    // The level ends with the free swap armed: it goes back unpaid.
    bar.DisarmAll();
    EXPECT_FALSE(bar.Armed(LevelBooster::free_swap));
    EXPECT_EQ(level.calls.back(), "disarm free_swap");
    EXPECT_EQ(level.stock, (std::array<int32_t, 4>{0, 1, 1, 1}));
    EXPECT_EQ(level.help, std::nullopt);
}

TEST(BoosterBar, ABoosterUsedWithNoneInStockTakesNothing) {
    // The board's commands can act without the bar (the debug key, a test); the stock never goes below none.
    FakeLevel level;
    level.stock = {};
    booster_bar bar(level);
    // Used comes with no Press before it, so nothing is armed and all counts are 0. Both the stock
    // and the log must stay untouched.
    bar.Used(LevelBooster::hammer);
    EXPECT_EQ(level.stock, (std::array<int32_t, 4>{}));
    EXPECT_EQ(level.calls, Calls{});
}

} // namespace
} // namespace teatime
