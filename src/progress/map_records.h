#pragma once

// The map progress record as the progress file stores it; members in their file order.

#include <cstdint>
#include <vector>

namespace teatime {

// One open level.
struct MapData {
    int32_t level_num = 0;
    int32_t stars_count = 0;
    int32_t score_count = 0;
    bool coins_drop = false; // stored with the record; always written false

    bool operator==(const MapData&) const = default;
};

// One collectable coin lying on the map.
struct MapCoin {
    int32_t count = 0;
    float x_pos = 0;
    float y_pos = 0;

    bool operator==(const MapCoin&) const = default;
};

// Entry i of `datas` is level i; the last entry is the frontier.
struct Map {
    std::vector<MapData> datas;
    std::vector<MapCoin> coins;

    bool operator==(const Map&) const = default;
};

} // namespace teatime
