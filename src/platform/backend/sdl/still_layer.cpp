#include "platform/backend/sdl/still_layer.h"

#include <algorithm>

namespace teatime::sdl {

namespace {

bool Empty(const Rect& r) { return r.w <= 0.0f || r.h <= 0.0f; }

Rect Union(const Rect& a, const Rect& b) {
    if (Empty(a)) {
        return b;
    }
    if (Empty(b)) {
        return a;
    }
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

} // namespace

bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.dest == b.dest && a.rotation == b.rotation && a.tint == b.tint &&
           a.flip_x == b.flip_x && a.flip_y == b.flip_y && a.font_px == b.font_px && a.align == b.align &&
           a.style == b.style && a.wrap == b.wrap && a.line_width == b.line_width && a.sprite == b.sprite &&
           a.text == b.text && a.points == b.points && a.clip == b.clip;
}

bool Overlap(const Rect& a, const Rect& b) {
    return !Empty(a) && !Empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void StillLayerPlan::Invalidate() {
    picture_.clear();
    count_ = 0;
    area_ = 0.0f;
}

bool StillLayerPlan::OverAnyOut(const Rect& r) const {
    if (!Overlap(r, out_union_)) {
        return false;
    }
    return std::any_of(out_.begin(), out_.end(), [&](const Rect& o) { return Overlap(r, o); });
}

std::size_t StillLayerPlan::Choose(const std::vector<char>& still, const std::vector<Rect>& bounds,
                                   std::vector<char>& in, float& area) {
    in.assign(bounds.size(), 0);
    out_.clear();
    out_union_ = {};
    std::size_t count = 0;
    area = 0.0f;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const Rect& r = bounds[i];
        if (i < still.size() && still[i] != 0 && !OverAnyOut(r)) {
            in[i] = 1;
            ++count;
            area += Empty(r) ? 0.0f : r.w * r.h;
        } else if (!Empty(r)) {
            out_.push_back(r);
            out_union_ = Union(out_union_, r);
        }
    }
    return count;
}

bool StillLayerPlan::PictureHolds(const std::vector<char>& still, const std::vector<Rect>& bounds) {
    // Items added at the end of the list since lie over the picture, as they should.
    if (picture_.size() > bounds.size()) {
        return false;
    }
    out_.clear();
    out_union_ = {};
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const Rect& r = bounds[i];
        if (InPicture(i)) {
            if (i >= still.size() || still[i] == 0 || OverAnyOut(r)) {
                return false;
            }
        } else if (!Empty(r)) {
            out_.push_back(r);
            out_union_ = Union(out_union_, r);
        }
    }
    return true;
}

StillLayerPlan::Step StillLayerPlan::Plan(const std::vector<char>& still, const std::vector<Rect>& bounds,
                                          float screen_area, bool same_setup) {
    if (!same_setup) {
        Invalidate();
        return {};
    }
    const bool holds = count_ > 0 && PictureHolds(still, bounds);
    float area = 0.0f;
    const std::size_t count = Choose(still, bounds, candidate_, area);
    if (holds && count < count_ + kGrowBy && area < area_ + kGrowArea * screen_area) {
        return {true, false};
    }
    if (count >= kMinItems || area >= kMinArea * screen_area) {
        picture_.swap(candidate_);
        count_ = count;
        area_ = area;
        return {true, true};
    }
    Invalidate();
    return {};
}

} // namespace teatime::sdl
