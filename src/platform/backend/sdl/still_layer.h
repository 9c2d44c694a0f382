#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/draw_list.h"

namespace teatime::sdl {

// True when two items draw the very same pixels.
bool SameItem(const DrawItem& a, const DrawItem& b);
// Whether rectangles of the screen share pixels (an empty one shares none).
bool Overlap(const Rect& a, const Rect& b);

// Most of a frame is still: the background, the board's cells, the elements at rest are drawn in
// the same place frame after frame, and only a few effects and the items above them change. The
// backend keeps the still items as one picture and draws only the others over it; this decides, frame
// by frame, which items that picture holds and when it must be drawn again.
//
// A still item may go into the picture, wherever it stands in the list, unless it would lie over an
// item drawn after the picture: an item that changes, or a still one that had to stay out, before it in
// the list and sharing pixels with it. Then drawing the picture and the other items over it in list
// order gives the same pixels as drawing every item in list order. The lobby's bobbing sweets thus
// leave the title and the buttons, which lie apart from them, in the picture.
class StillLayerPlan {
  public:
    // A picture of fewer items than this, covering less than kMinArea of the screen, is not made: it
    // would not pay for itself.
    static constexpr std::size_t kMinItems = 12;
    static constexpr float kMinArea = 0.5f;
    // The picture is drawn again to take in more once this many more items (or this much more of the
    // screen's area) could go into it.
    static constexpr std::size_t kGrowBy = 16;
    static constexpr float kGrowArea = 0.25f;

    struct Step {
        bool use_picture = false;    // false: everything is drawn directly
        bool redraw_picture = false; // draw the picture's items into it first
    };

    // `still[i]` is true when item i draws the same pixels as the last frame's item i; `bounds[i]` is
    // the rectangle of the screen it may touch (empty when it draws nothing); `screen_area` in pixels.
    // `same_setup` is false when the screen size or the clear colour changed.
    Step Plan(const std::vector<char>& still, const std::vector<Rect>& bounds, float screen_area,
              bool same_setup);
    // Whether item i is drawn into (taken from) the picture this frame.
    bool InPicture(std::size_t i) const { return i < picture_.size() && picture_[i] != 0; }
    // The picture is gone (textures lost, window resized) or must not be used for a frame.
    void Invalidate();
    // Items in the picture; 0 when there is none.
    std::size_t covered() const { return count_; }

  private:
    // Chooses the items of `in` that can go into a picture; returns how many, and their area in `area`.
    std::size_t Choose(const std::vector<char>& still, const std::vector<Rect>& bounds, std::vector<char>& in,
                       float& area);
    // Whether the picture's items can still stand under every other item this frame.
    bool PictureHolds(const std::vector<char>& still, const std::vector<Rect>& bounds);
    bool OverAnyOut(const Rect& r) const;

    std::vector<char> picture_;
    std::size_t count_ = 0;
    float area_ = 0.0f;
    // Buffers of the frame's choice.
    std::vector<char> candidate_;
    std::vector<Rect> out_;
    Rect out_union_;
};

} // namespace teatime::sdl
