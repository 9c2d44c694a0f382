#pragma once

// What the level screen asks of the shop. It is implemented by a component of the shop; gui_manager
// finds it by type, and a level scene without one simply goes without what it does.

namespace teatime {

// The shop's coin panel over the level.
class coin_panel {
  public:
    virtual ~coin_panel() = default;
    virtual void ShowMoney() = 0;
    virtual void HideMoney() = 0;
    virtual void RefreshMoney() = 0;
};

} // namespace teatime
