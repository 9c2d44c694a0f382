#include "level_screen/booster_bar.h"

namespace teatime {

void booster_bar::Press(LevelBooster b) {
    if (Armed(b)) {
        Disarm(b);
        return;
    }
    if (!events_.TakesBoosters()) {
        return;
    }
    if (events_.InStock(b) <= 0) {
        events_.OfferPurchase(b);
        return;
    }
    if (b == LevelBooster::mix) {
        // The board reports the mix as used (Used) as it starts.
        if (events_.MixBoard()) {
            events_.SendArmed(b);
        }
        return;
    }
    if (!events_.ArmOnBoard(b)) {
        return;
    }
    armed_[LevelBoosterIndex(b)] = true;
    last_armed_ = b;
    events_.ShowArmed(b, true);
    RefreshHelp();
    events_.SendArmed(b);
}

void booster_bar::Used(LevelBooster b) {
    if (events_.InStock(b) > 0) {
        events_.TakeFromStock(b);
    }
    if (Armed(b)) {
        armed_[LevelBoosterIndex(b)] = false;
        events_.ShowArmed(b, false);
        RefreshHelp();
    }
}

void booster_bar::DisarmAll() {
    for (const LevelBooster b : kLevelBoosters) {
        if (Armed(b)) {
            Disarm(b);
        }
    }
}

void booster_bar::Disarm(LevelBooster b) {
    armed_[LevelBoosterIndex(b)] = false;
    events_.DisarmOnBoard(b);
    events_.ShowArmed(b, false);
    RefreshHelp();
}

void booster_bar::RefreshHelp() {
    if (last_armed_ && !Armed(*last_armed_)) {
        last_armed_.reset();
        for (const LevelBooster b : kLevelBoosters) {
            if (Armed(b)) {
                last_armed_ = b;
            }
        }
    }
    events_.ShowHelp(last_armed_);
}

} // namespace teatime
