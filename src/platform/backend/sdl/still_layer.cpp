#include "platform/backend/sdl/still_layer.h"

namespace teatime::sdl {

bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.dest == b.dest && a.rotation == b.rotation && a.tint == b.tint &&
           a.flip_x == b.flip_x && a.flip_y == b.flip_y && a.font_px == b.font_px && a.align == b.align &&
           a.style == b.style && a.wrap == b.wrap && a.line_width == b.line_width && a.sprite == b.sprite &&
           a.text == b.text && a.points == b.points && a.clip == b.clip;
}

std::size_t CommonPrefix(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && SameItem(a[n], b[n])) {
        ++n;
    }
    return n;
}

StillLayerPlan::Step StillLayerPlan::Plan(std::size_t common, bool same_setup) {
    if (!same_setup) {
        covered_ = 0;
        return {};
    }
    if (covered_ > 0 && common >= covered_) {
        if (common >= covered_ + kGrowBy) {
            covered_ = common;
            return {covered_, true};
        }
        return {covered_, false};
    }
    if (common >= kMinItems) {
        covered_ = common;
        return {covered_, true};
    }
    covered_ = 0;
    return {};
}

} // namespace teatime::sdl
