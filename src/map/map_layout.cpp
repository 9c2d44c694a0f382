/*
 * Turns spots on one background picture into world positions and repeats them tile by tile, so
 * that any node index has a place; coin positions and the tile count follow from the node
 * positions.
 */
#include "map/map_layout.h"

#include <algorithm>
#include <cmath>

namespace teatime {

MapLayout::MapLayout(Vec2 tile, std::vector<Vec2> spots) : tile_(tile), spots_(std::move(spots)) {}

MapLayout MapLayout::FromPicture(Vec2 picture, Vec2 tile, const std::vector<Vec2>& spots) {
    std::vector<Vec2> world;
    if (picture.x <= 0 || picture.y <= 0) {
        return MapLayout(tile, world);
    }
    world.reserve(spots.size());
    for (Vec2 p : spots) {
        // The picture's top left corner becomes (-tile.x / 2, tile.y) and its bottom centre
        // becomes (0, 0).
        world.push_back({(p.x / picture.x - 0.5f) * tile.x, (1.0f - p.y / picture.y) * tile.y});
    }
    return MapLayout(tile, std::move(world));
}

Vec2 MapLayout::NodePosition(int index) const {
    if (spots_.empty()) {
        return {};
    }
    const int per_tile = static_cast<int>(spots_.size());
    const int i = std::max(0, index);
    const Vec2 spot = spots_[static_cast<size_t>(i % per_tile)];
    // With 5 spots, node 12 stands on spot 2, raised by 2 tiles.
    return {spot.x, spot.y + tile_.y * static_cast<float>(i / per_tile)};
}

Vec2 MapLayout::CoinPosition(int index) const {
    return Lerp(NodePosition(index), NodePosition(index + 1), 0.5f);
}

int MapLayout::TilesFor(int nodes, float top_margin) const {
    if (spots_.empty() || tile_.y <= 0 || nodes <= 0) {
        return 1;
    }
    const float top = NodePosition(nodes - 1).y + top_margin;
    return std::max(1, static_cast<int>(std::ceil(top / tile_.y)));
}

} // namespace teatime
