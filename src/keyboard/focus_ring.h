#pragma once

// focus_ring: the keyboard's focus over the controls of the open windows. A control is a button, a
// switch, or an object that steps with the keys (a component of it has the operation "KeyStep", taking
// -1 or 1: the settings window's sliders). Only the controls a press of the pointer would reach now take
// the focus: those under a window's dimmer, off the screen or switched off are passed over. Tab goes
// through them in reading order (rows from the top, each row from the left).

#include <cstddef>
#include <vector>

#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class Engine;
class SceneObject;

// The reading order of rectangles on the screen (y down): indices into `rects`. Rectangles whose
// centres lie within half a height of a row's first one share its row.
std::vector<size_t> ReadingOrder(const std::vector<Rect>& rects);

class focus_ring {
  public:
    explicit focus_ring(Engine& engine) : engine_(engine) {}

    // The controls the pointer could press now, in reading order.
    std::vector<SceneObject*> Controls() const;
    // The focused control; null when there is none or it can no longer be reached (a window over it,
    // its window closed).
    SceneObject* Focused() const;
    // Its rectangle on the screen, with the parts of it that stand out (a slider's knob).
    Rect FocusedRect() const;

    // Tab (1) and Shift+Tab (-1): the next control after the focused one, round the end; the first (the
    // last) when none is focused. False when there is no control to focus.
    bool Move(int step);
    // Enter on the focused control: a button or a switch is clicked. False when nothing was pressed.
    bool Press();
    // Left (-1) and Right (1) on a control that steps. False when the focused control does not step.
    bool Step(int direction);
    void Clear() { focused_.reset(); }

    // What the focus works with, for the checks above and the tests.
    static bool IsControl(const SceneObject& object);
    static bool Steps(const SceneObject& object);
    bool Reachable(const SceneObject& object) const;
    Rect ScreenRect(const SceneObject& object) const;

  private:
    Engine& engine_;
    ObjectRef focused_;
};

} // namespace teatime
