#pragma once

// ui_toggle: a switch that flips on click; its `checkmark` object is shown while it is on.

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace teatime {

class UiToggle final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::ui_toggle;
    UiToggle() : Component(kKind) {}
    bool interactable = true;
    ObjectRef checkmark;
    std::function<void(bool)> on_value_changed;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;

    bool IsOn() const { return is_on_; }
    // Sets the value; the callback runs only when it changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);
    void Click();

  private:
    bool is_on_ = false;
};

} // namespace teatime
