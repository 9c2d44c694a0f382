#pragma once

// ui_button: a press on its layout rectangle that is released on it again is a click. A click calls the
// callbacks given in code and sends the operations listed in the scene ("on_click": [{"target": path,
// "operation": name, "arg": value}]). While pressed, the button's own image is drawn darker.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/operation.h"

namespace teatime {

struct OperationCall {
    ObjectRef target;
    std::string operation;
    OperationArg arg;
};

class UiButton final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::ui_button;
    UiButton() : Component(kKind) {}
    bool interactable = true;
    std::vector<OperationCall> on_click_calls;

    void ReadSettings(SettingsReader& settings) override;

    // Returns an id for RemoveOnClick.
    int AddOnClick(std::function<void()> callback);
    void RemoveOnClick(int id);
    void RemoveAllOnClick();
    // What a click does; the engine calls it, tests may too.
    void Click();
    bool IsPressed() const { return pressed_; }

  private:
    friend class Engine;
    struct Callback {
        int id; // 0: removed during a click
        std::function<void()> fn;
    };
    void EraseRemoved();
    std::deque<Callback> callbacks_;
    int next_id_ = 1;
    int clicks_running_ = 0;
    bool pressed_ = false;
};

} // namespace teatime
