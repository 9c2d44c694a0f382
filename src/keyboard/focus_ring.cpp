/*
 * Keeps a reference to one focused object and works out everything else afresh on each call: which
 * objects are controls, which of them can be reached, and in what order they are read. Move picks
 * from that list, while Press and Step act on whatever Focused still accepts. Because nothing but
 * the reference is stored, windows may open, close or slide between calls without the ring being
 * told.
 */
#include "keyboard/focus_ring.h"

#include <algorithm>
#include <numeric>

#include "platform/engine.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_toggle.h"

namespace teatime {

namespace {

constexpr const char* kStepOperation = "KeyStep";

// An object counts as within itself, which Reachable relies on when the hit is the control itself.
bool Within(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// Sorts by height first, then cuts the result into rows and sorts each row by x. Both sorts are
// stable, so rectangles with equal centres keep their input order.
std::vector<size_t> ReadingOrder(const std::vector<Rect>& rects) {
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rects[a].Centre().y < rects[b].Centre().y; });
    // Rows: a run of rectangles whose centres lie near the first one's; each row from the left.
    for (size_t row = 0; row < order.size();) {
        // Refers into rects, not into order, so it stays valid while order is rearranged.
        const Rect& first = rects[order[row]];
        size_t end = row + 1;
        while (end < order.size()) {
            const Rect& r = rects[order[end]];
            // Measured from the row's first rectangle, so a slanting line of controls cannot drift
            // into one endless row. With heights 40 and 60 the limit is 20: from a first centre at
            // y 100, one at 118 joins and one at 121 starts the next row.
            if (r.Centre().y - first.Centre().y > std::min(first.h, r.h) * 0.5f) {
                break;
            }
            ++end;
        }
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(row),
                         order.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](size_t a, size_t b) { return rects[a].Centre().x < rects[b].Centre().x; });
        row = end;
    }
    return order;
}

bool focus_ring::IsControl(const SceneObject& object) {
    if (object.GetRectTransform() == nullptr) {
        return false;
    }
    // A button, or failing that a toggle, decides alone: when it is disabled the object is no
    // control, even if another component of it steps.
    if (const auto* button = object.GetComponent<UiButton>()) {
        return button->IsActiveAndEnabled() && button->interactable;
    }
    if (const auto* toggle = object.GetComponent<UiToggle>()) {
        return toggle->IsActiveAndEnabled() && toggle->interactable;
    }
    return Steps(object);
}

bool focus_ring::Steps(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component& c = object.ComponentAt(i);
        if (c.IsActiveAndEnabled() && c.HasOperation(kStepOperation)) {
            return true;
        }
    }
    return false;
}

// Gives an empty rectangle for an object without a RectTransform, which Reachable then rejects by
// its size.
Rect focus_ring::ScreenRect(const SceneObject& object) const {
    const RectTransform* rect = object.GetRectTransform();
    if (rect == nullptr) {
        return {};
    }
    const Rect local = rect->LocalRect();
    const Vec2 a = rect->LocalToScreen({local.x, local.y});
    const Vec2 b = rect->LocalToScreen({local.x + local.w, local.y + local.h});
    // Minimum and absolute difference keep the size positive whichever way the axes run between
    // local and screen space.
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool focus_ring::Reachable(const SceneObject& object) const {
    if (!object.ActiveInHierarchy() || !IsControl(object)) {
        return false;
    }
    const Rect r = ScreenRect(object);
    const ScreenSize screen = engine_.GetScreenSize();
    const Vec2 centre = r.Centre();
    if (r.w <= 0.0f || r.h <= 0.0f || centre.x < 0.0f || centre.y < 0.0f ||
        centre.x >= static_cast<float>(screen.width) || centre.y >= static_cast<float>(screen.height)) {
        return false;
    }
    // What a press at its centre would hit: the control, a part of it, or the window it lies on.
    const SceneObject* hit = engine_.UiHitTest(centre);
    // Hitting nothing also counts as reachable; only a hit on something unrelated, such as a
    // window lying over the control, rules it out.
    return hit == nullptr || Within(*hit, object) || Within(object, *hit);
}

std::vector<SceneObject*> focus_ring::Controls() const {
    std::vector<SceneObject*> controls;
    engine_.VisitObjects(false, [&](SceneObject& o) {
        if (IsControl(o) && Reachable(o)) {
            controls.push_back(&o);
        }
        return true;
    });
    // Rectangles are gathered in the same order as the controls, since ReadingOrder answers with
    // indices that must fit both lists.
    std::vector<Rect> rects;
    rects.reserve(controls.size());
    for (const SceneObject* c : controls) {
        rects.push_back(ScreenRect(*c));
    }
    std::vector<SceneObject*> ordered;
    ordered.reserve(controls.size());
    for (size_t i : ReadingOrder(rects)) {
        ordered.push_back(controls[i]);
    }
    return ordered;
}

// The stored reference is kept when the control is out of reach, so the focus returns once it can
// be reached again, unless Move or Clear changed it meanwhile.
SceneObject* focus_ring::Focused() const {
    SceneObject* o = focused_.get();
    return o != nullptr && Reachable(*o) ? o : nullptr;
}

Rect focus_ring::FocusedRect() const {
    const SceneObject* o = Focused();
    if (o == nullptr) {
        return {};
    }
    // The control with its shown parts (a slider's knob stands out of its track).
    Rect r = ScreenRect(*o);
    // The lambda receives itself as a parameter in order to recurse. A child that is inactive or
    // has no RectTransform is skipped together with everything below it.
    const auto grow = [&](const SceneObject& part, const auto& self) -> void {
        for (size_t i = 0; i < part.ChildCount(); ++i) {
            const SceneObject& child = *part.Child(i);
            if (!child.ActiveSelf() || child.GetRectTransform() == nullptr) {
                continue;
            }
            r = r.Including(ScreenRect(child));
            self(child, self);
        }
    };
    grow(*o, grow);
    return r;
}

bool focus_ring::Move(int step) {
    const std::vector<SceneObject*> controls = Controls();
    if (controls.empty()) {
        focused_.reset();
        return false;
    }
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    // Focused may give null, which is never in the list, so a lost focus takes the same path as no
    // focus.
    const auto at = std::find(controls.begin(), controls.end(), Focused());
    std::ptrdiff_t next = 0;
    if (at == controls.end()) {
        next = step > 0 ? 0 : count - 1;
    } else {
        // Adding count keeps the remainder from going negative: with three controls, stepping back
        // from index 0 gives (0 - 1 + 3) % 3 = 2, the last one.
        next = ((at - controls.begin()) + (step > 0 ? 1 : -1) + count) % count;
    }
    focused_ = ObjectRef(controls[static_cast<size_t>(next)]);
    return true;
}

// A control that only steps is left alone and gives false.
bool focus_ring::Press() {
    SceneObject* o = Focused();
    if (o == nullptr) {
        return false;
    }
    if (auto* button = o->GetComponent<UiButton>(); button != nullptr && button->IsActiveAndEnabled()) {
        button->Click();
        return true;
    }
    if (auto* toggle = o->GetComponent<UiToggle>(); toggle != nullptr && toggle->IsActiveAndEnabled()) {
        toggle->Click();
        return true;
    }
    return false;
}

bool focus_ring::Step(int direction) {
    SceneObject* o = Focused();
    // Any positive direction is sent as 1 and the rest as -1.
    return o != nullptr && Steps(*o) && o->SendMessage(kStepOperation, direction > 0 ? 1 : -1);
}

} // namespace teatime
