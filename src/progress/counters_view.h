#pragma once

// What the progress code asks of the screens around it. A screen component that shows the
// player's counters (the map, the level screen, the shop) also derives from counters_view; after
// a change loading_manager refreshes every such component in the current scene, and a scene
// without one simply has nothing to refresh.

#include <functional>
#include <string>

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

// The shop's lives window, opened when the player wants to play with no life left.
class lives_seller {
  public:
    virtual ~lives_seller() = default;
    virtual void OpenLifesShop() = 0;
};

// The player's social-network account: logged in from the lobby's connect button and the settings
// window, logged out from the settings window.
class social_login {
  public:
    virtual ~social_login() = default;
    virtual void LoginToFB() = 0;
    virtual void DisconnectFB() = 0;
    virtual bool FBLoginedIn() const = 0;
    // The map avatar, with the picture it shows now ("" for none): it is given the profile picture.
    virtual void GetProfilePicture(const std::string& shown) = 0;
};

// A screen that shows whether the player is logged in to the social network; told after every
// login and logout.
class social_view {
  public:
    virtual ~social_view() = default;
    virtual void FBConnected() = 0;
};

// The settings window, long-lived, over the map and over the level's pause window.
class settings_screen {
  public:
    virtual ~settings_screen() = default;
    // Opens the window; `closed` runs once when it closes. False (and `closed` dropped) when it is open
    // already.
    virtual bool OpenSettings(std::function<void()> closed) = 0;
    virtual void CloseSettings() = 0;
    virtual bool SettingsOpen() const = 0;
};

} // namespace teatime
