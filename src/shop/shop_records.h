#pragma once

// The shop's records: booster packs sold for coins, coin packs sold through the platform's store, and
// the windows the shop shows.

#include <cstdint>
#include <string>

#include "progress/player_data.h"
#include "services/store_sdk.h"

namespace teatime {

// One pack of one booster: a row of the price table, or one reward shown in the rewards window.
struct ShoopBooster {
    BoosterType type = BoosterType::hammer;
    // Sprite shown in the purchase window and the rewards window.
    std::string ico;
    // Price in coins.
    int32_t cost = 0;
    // Units the pack grants; coins when `type` is money.
    int32_t count = 0;

    bool operator==(const ShoopBooster&) const = default;
};

// One pack of coins in the coin shop, bought with real money through the platform's store.
struct CoinPack {
    // The store's identifier of the product.
    std::string product;
    int32_t coins = 0;
    // The price as the store shows it.
    std::string price;
    std::string ico;
};

// The shop's windows. Each is open or closed; the shop keeps no other window state.
enum class ShopWindow : uint8_t {
    booster,   // buy one pack of a booster for coins
    fast_buy,  // the booster costs more coins than the player has
    lifes,     // lives for coins or for a video
    coin_shop, // coins from the store or for a video
    rewards,   // what was just granted
    offer,     // the special offer
};

inline constexpr int kShopWindowCount = 6;

} // namespace teatime
