#pragma once

// What the level screen asks of the shop and of the board tutorial. Each is implemented by a component of
// that subsystem; gui_manager finds it by type, and a level scene without one simply goes without what
// it does.

#include "board/level_records.h"

#include <cstdint>
#include <vector>

namespace teatime {

// The shop's coin panel over the level.
class coin_panel {
  public:
    virtual ~coin_panel() = default;
    virtual void ShowMoney() = 0;
    virtual void HideMoney() = 0;
    virtual void RefreshMoney() = 0;
};

// The board tutorial: forces the level's first moves. `level_name` names the level in the tutorial's
// analytics event.
class level_tutorial {
  public:
    virtual ~level_tutorial() = default;
    virtual void SetTutorial(const std::vector<TutorialMoves>& moves, int32_t level_name) = 0;
};

} // namespace teatime
