#pragma once

// What the shop tells the screen it is drawn over. The map's controller implements it; the shop finds
// it by type, and a scene without one (the level, the lobby) is told nothing.

namespace teatime {

class shop_screen {
  public:
    virtual ~shop_screen() = default;
    // The coin shop has closed: the screen takes back its input and hides the coin panel.
    virtual void ShopClosed() = 0;
    // The lives window has closed: the screen waits for input again.
    virtual void LifesShopClosed() = 0;
    // The special offer has closed: the screen's next pending event may follow.
    virtual void TestForEvents() = 0;
};

} // namespace teatime
