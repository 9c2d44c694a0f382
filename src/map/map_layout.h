#pragma once

// Where the map's pieces stand. The map is one background picture repeated upwards; every copy
// carries the same winding path, and the level nodes sit on spots along it. So a map of any length
// is described by one copy: its size in world units and the node spots on it, bottom to top.
// World x runs from the map's centre line, world y from the bottom of the first copy.

#include <vector>

#include "platform/scene/geometry.h"

namespace teatime {

class MapLayout {
  public:
    MapLayout() = default;
    // `spots` in world units from the bottom centre of one copy, bottom to top; `tile` its size.
    MapLayout(Vec2 tile, std::vector<Vec2> spots);
    // The same from picture units of the background (origin top left, y down), as the art
    // catalogue gives them, for a picture of `picture` units drawn `tile` world units large.
    static MapLayout FromPicture(Vec2 picture, Vec2 tile, const std::vector<Vec2>& spots);

    bool Empty() const { return spots_.empty(); }
    Vec2 Tile() const { return tile_; }
    // Node `index` (0-based level index); negative indices stand at node 0.
    Vec2 NodePosition(int index) const;
    // Where the coin beside node `index` lies: on the path halfway to the next node.
    Vec2 CoinPosition(int index) const;
    // Copies of the picture a map of `nodes` nodes needs: the highest node keeps `top_margin` world
    // units of lawn above it.
    int TilesFor(int nodes, float top_margin) const;

  private:
    Vec2 tile_;
    std::vector<Vec2> spots_;
};

} // namespace teatime
