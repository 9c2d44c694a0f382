#pragma once

// The names of every usage event the game sends through analitics::SendEvent.
// A name is built from the level number and a short code; analitics adds the leading "E".
//
// In the level screen `level` is the level being played. On the map and in the shop `reached`
// is the last level the player has reached; the shop also names where it was opened.

#include <cstdint>
#include <string>

#include "progress/player_data.h"

namespace teatime::analytics_event {

// Where the shop window was opened from.
enum class ShopPlace : char {
    game = 'G',
    map = 'M',
    other = 'O',
};

// Level screen.
std::string LevelStarted(int32_t level); // the only level event with "_" before G
std::string LevelWon(int32_t level);
std::string LevelLost(int32_t level);
std::string StepsBought(int32_t level);
std::string StepsVideoAsked(int32_t level);
std::string LevelLeft(int32_t level);
std::string FreeSwapArmed(int32_t level);
std::string HammerArmed(int32_t level);
std::string BlackCookieArmed(int32_t level);
std::string MixUsed(int32_t level);
std::string TutorialEnded(int32_t level, int32_t last_step);

// Map. Start boosters are 1 cup, 2 teapot, 3 cookie; bought boosters 1 hammer, 2 free swap,
// 3 black cookie, 4 mix.
std::string InventoryOpened(int32_t reached);
std::string MapCoinPicked(int32_t reached);
std::string NoLivesWindowOpened(int32_t reached);
std::string StartBoosterTapped(int32_t reached, int32_t booster);
std::string BoosterBuyTapped(int32_t reached, int32_t booster);

// Shop.
std::string BoosterWindowOpened(int32_t reached, ShopPlace place, BoosterType type);
std::string BoosterBought(int32_t reached, ShopPlace place, BoosterType type);
std::string FastBuyOpened(int32_t reached, ShopPlace place, BoosterType type);
std::string FastBuyRetried(int32_t reached, ShopPlace place);
std::string CoinShopOpened(int32_t reached, ShopPlace place);
std::string AllLivesBought(int32_t reached, ShopPlace place);
std::string OneLifeBought(int32_t reached, ShopPlace place);
std::string LifeVideoAsked(int32_t reached, ShopPlace place);

} // namespace teatime::analytics_event
