#include "services/analytics_events.h"

namespace teatime::analytics_event {
namespace {

std::string Named(int32_t number, std::string_view code) {
    return std::to_string(number) + std::string(code);
}

std::string Shop(int32_t reached, ShopPlace place, std::string_view code) {
    return std::to_string(reached) + static_cast<char>(place) + std::string(code);
}

} // namespace

std::string LevelStarted(int32_t level) {
    return Named(level, "_G_LE");
}
std::string LevelWon(int32_t level) {
    return Named(level, "G_LW");
}
std::string LevelLost(int32_t level) {
    return Named(level, "G_LL");
}
std::string StepsBought(int32_t level) {
    return Named(level, "G_LSM");
}
std::string StepsVideoAsked(int32_t level) {
    return Named(level, "G_LSV");
}
std::string LevelLeft(int32_t level) {
    return Named(level, "G_PEX");
}
std::string FreeSwapArmed(int32_t level) {
    return Named(level, "G_AB_W");
}
std::string HammerArmed(int32_t level) {
    return Named(level, "G_AB_R");
}
std::string BlackCookieArmed(int32_t level) {
    return Named(level, "G_AB_B");
}
std::string MixUsed(int32_t level) {
    return Named(level, "G_AB_M");
}
std::string TutorialEnded(int32_t level, int32_t last_step) {
    return Named(level, "G_TC_") + std::to_string(last_step);
}

std::string InventoryOpened(int32_t reached) {
    return Named(reached, "M_OI");
}
std::string MapCoinPicked(int32_t reached) {
    return Named(reached, "M_GMC");
}
std::string NoLivesWindowOpened(int32_t reached) {
    return Named(reached, "M_OLS");
}
std::string StartBoosterTapped(int32_t reached, int32_t booster) {
    return Named(reached, "M_TLB_") + std::to_string(booster);
}
std::string BoosterBuyTapped(int32_t reached, int32_t booster) {
    return Named(reached, "M_BLB_") + std::to_string(booster);
}

std::string BoosterWindowOpened(int32_t reached, ShopPlace place, BoosterType type) {
    return Shop(reached, place, "_TBB_") + std::string(BoosterTypeName(type));
}
std::string BoosterBought(int32_t reached, ShopPlace place, BoosterType type) {
    return Shop(reached, place, "_BBA_") + std::string(BoosterTypeName(type));
}
std::string FastBuyOpened(int32_t reached, ShopPlace place, BoosterType type) {
    return Shop(reached, place, "_OFB_") + std::string(BoosterTypeName(type));
}
std::string FastBuyRetried(int32_t reached, ShopPlace place) {
    return Shop(reached, place, "_FBA");
}
std::string CoinShopOpened(int32_t reached, ShopPlace place) {
    return Shop(reached, place, "_OCS");
}
std::string AllLivesBought(int32_t reached, ShopPlace place) {
    return Shop(reached, place, "_BAL");
}
std::string OneLifeBought(int32_t reached, ShopPlace place) {
    return Shop(reached, place, "_BOL");
}
std::string LifeVideoAsked(int32_t reached, ShopPlace place) {
    return Shop(reached, place, "_GLV");
}

} // namespace teatime::analytics_event
