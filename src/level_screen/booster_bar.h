#pragma once

// booster_bar: the rules of the level screen's booster bar, apart from the scene. A press on a button
// arms its booster (the hammer and the black cookie wait for a target on the board, the free swap for the
// next swap), a second press disarms it, and the mix acts at once. A booster is paid for when it acts on
// the board, never when it is armed, so disarming needs no refund and a game closed with a booster armed
// loses nothing. With none in stock a press offers the shop's purchase window instead.
//
// The bar reports through booster_bar_events; gui_manager implements them on the scene.

#include "board/level_booster.h"

#include <array>
#include <cstdint>
#include <optional>

namespace teatime {

class booster_bar_events {
  public:
    virtual ~booster_bar_events() = default;
    // The level is in play and its board waits for the player's turn; no tutorial runs.
    virtual bool TakesBoosters() const = 0;
    virtual int32_t InStock(LevelBooster b) const = 0;
    // One is paid for.
    virtual void TakeFromStock(LevelBooster b) = 0;
    // The purchase window for `b` (the level waits under it); nothing when there is no shop.
    virtual void OfferPurchase(LevelBooster b) = 0;
    // The board waits for the booster (its target, or the next swap), or no longer does.
    virtual bool ArmOnBoard(LevelBooster b) = 0;
    virtual void DisarmOnBoard(LevelBooster b) = 0;
    // The mix, at once; false when the board refused it.
    virtual bool MixBoard() = 0;
    // The button's look (tinted while armed) and the help panel (in with the booster armed last, out
    // when none is armed).
    virtual void ShowArmed(LevelBooster b, bool armed) = 0;
    virtual void ShowHelp(std::optional<LevelBooster> b) = 0;
    // The analytics event of a booster armed (the mix: used).
    virtual void SendArmed(LevelBooster b) = 0;
};

class booster_bar {
  public:
    explicit booster_bar(booster_bar_events& events) : events_(events) {}
    booster_bar(const booster_bar&) = delete;
    booster_bar& operator=(const booster_bar&) = delete;

    // The button of `b` was pressed.
    void Press(LevelBooster b);
    // The board reports that `b` has acted: it is paid for, and no longer armed.
    void Used(LevelBooster b);
    // The level is over (won, lost, left): whatever is armed goes, unpaid.
    void DisarmAll();

    bool Armed(LevelBooster b) const { return armed_[LevelBoosterIndex(b)]; }

  private:
    void Disarm(LevelBooster b);
    void RefreshHelp();

    booster_bar_events& events_;
    std::array<bool, 4> armed_{};
    // The booster armed last, whose help the panel shows.
    std::optional<LevelBooster> last_armed_;
};

} // namespace teatime
