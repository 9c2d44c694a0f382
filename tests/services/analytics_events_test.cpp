#include <gtest/gtest.h>

#include "services/analytics_events.h"

namespace teatime {
namespace {

using namespace analytics_event;

TEST(AnalyticsEvents, CatalogueNames) {
    struct Case {
        std::string name;
        const char* expected;
    };
    const Case cases[] = {
        {LevelStarted(12), "12_G_LE"},
        {LevelWon(7), "7G_LW"},
        {LevelLost(3), "3G_LL"},
        {StepsBought(3), "3G_LSM"},
        {StepsVideoAsked(3), "3G_LSV"},
        {LevelLeft(40), "40G_PEX"},
        {FreeSwapArmed(2), "2G_AB_W"},
        {HammerArmed(2), "2G_AB_R"},
        {BlackCookieArmed(2), "2G_AB_B"},
        {MixUsed(2), "2G_AB_M"},
        {TutorialEnded(1, 4), "1G_TC_4"},
        {InventoryOpened(9), "9M_OI"},
        {MapCoinPicked(9), "9M_GMC"},
        {NoLivesWindowOpened(9), "9M_OLS"},
        {StartBoosterTapped(9, 2), "9M_TLB_2"},
        {BoosterBuyTapped(9, 4), "9M_BLB_4"},
        {BoosterWindowOpened(9, ShopPlace::game, BoosterType::max), "9G_TBB_max"},
        {BoosterBought(9, ShopPlace::map, BoosterType::level_teapot), "9M_BBA_level_teapot"},
        {FastBuyOpened(0, ShopPlace::other, BoosterType::hammer), "0O_OFB_hammer"},
        {FastBuyRetried(5, ShopPlace::map), "5M_FBA"},
        {CoinShopOpened(5, ShopPlace::game), "5G_OCS"},
        {AllLivesBought(5, ShopPlace::map), "5M_BAL"},
        {OneLifeBought(5, ShopPlace::map), "5M_BOL"},
        {LifeVideoAsked(5, ShopPlace::other), "5O_GLV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, c.expected);
    }
}

TEST(AnalyticsEvents, EveryBoosterTypeHasItsMemberName) {
    const std::pair<BoosterType, const char*> names[] = {
        {BoosterType::cookie, "cookie"},
        {BoosterType::unstep, "unstep"},
        {BoosterType::max, "max"},
        {BoosterType::hammer, "hammer"},
        {BoosterType::money, "money"},
        {BoosterType::level_cup, "level_cup"},
        {BoosterType::level_teapot, "level_teapot"},
        {BoosterType::level_cookie, "level_cookie"},
    };
    for (const auto& [type, name] : names) {
        EXPECT_EQ(BoosterTypeName(type), name);
        EXPECT_EQ(BoosterBought(1, ShopPlace::game, type), std::string("1G_BBA_") + name);
    }
}

} // namespace
} // namespace teatime
