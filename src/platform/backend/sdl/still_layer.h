#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/draw_list.h"

namespace teatime::sdl {

// True when two items draw the very same pixels.
bool SameItem(const DrawItem& a, const DrawItem& b);
// How many items at the start of both lists are the same.
std::size_t CommonPrefix(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b);

// Most of a frame is still: the background, the board's cells, the elements at rest are drawn in
// the same place frame after frame, and only a few effects and the items above them change. The
// backend keeps the still beginning of the draw list as one picture and draws only the rest over
// it; this decides, frame by frame, how much of the list that picture covers and when it must be
// drawn again. (Every item is drawn in list order either way, so the result is the same pixels.)
class StillLayerPlan {
  public:
    // A still beginning shorter than this is drawn directly: the picture would not pay for itself.
    static constexpr std::size_t kMinItems = 12;
    // The picture is redrawn to take in more items once this many more have become still.
    static constexpr std::size_t kGrowBy = 16;

    struct Step {
        std::size_t from_picture = 0; // items covered by the picture; 0 draws everything directly
        bool redraw_picture = false;  // draw items [0, from_picture) into the picture first
    };

    // `common` is how many items this frame's list shares with the last frame's; `same_setup` is
    // false when the screen size or the clear colour changed.
    Step Plan(std::size_t common, bool same_setup);
    // The picture is gone (textures lost, window resized) or must not be used for a frame.
    void Invalidate() { covered_ = 0; }
    std::size_t covered() const { return covered_; }

  private:
    std::size_t covered_ = 0;
};

} // namespace teatime::sdl
