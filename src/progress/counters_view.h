#pragma once

// What the progress code asks of the screens around it. A screen component that shows the
// player's counters (the map, the level screen, the shop) also derives from counters_view; after
// a change loading_manager refreshes every such component in the current scene, and a scene
// without one simply has nothing to refresh.

#include "progress/player_data.h"

namespace teatime {

class counters_view {
  public:
    virtual ~counters_view() = default;
    virtual void RefreshMoney() {}
    // The in-level boosters: the level screen's booster bar, the map's inventory.
    virtual void RefreshBoosters() {}
    virtual void RefreshLifesCount() {}
    // The start-of-level boosters of the map's level window.
    virtual void RefreshLeveLBusters() {}
};

// The shop's booster purchase window, opened when the player wants a booster they have none of.
class booster_seller {
  public:
    virtual ~booster_seller() = default;
    virtual void TryBuyBooster(BoosterType type) = 0;
};

// The social-network login, asked for by the lobby's connect button.
class social_login {
  public:
    virtual ~social_login() = default;
    virtual void LoginToFB() = 0;
};

} // namespace teatime
