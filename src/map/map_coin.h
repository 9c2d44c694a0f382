#pragma once

// map_coin: one coin lying on the map's path, showing a coin record of the map progress. Its 2D box
// collider catches the tap that picks it up (map_main::GetCoin).

#include "platform/scene/component.h"
#include "progress/map_records.h"

namespace teatime {

class map_coin : public Component {
  public:
    MapCoin coin;
};

} // namespace teatime
