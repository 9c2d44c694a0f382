#include "platform/render/ui_toggle.h"

#include "platform/scene/settings_reader.h"

namespace teatime {

void UiToggle::ReadSettings(SettingsReader& settings) {
    settings.Get("interactable", interactable);
    settings.Get("is_on", is_on_);
    settings.Get("checkmark", checkmark);
}

void UiToggle::Awake() {
    if (checkmark) {
        checkmark->SetActive(is_on_);
    }
}

void UiToggle::SetIsOn(bool on, bool notify) {
    if (on == is_on_) {
        return;
    }
    is_on_ = on;
    if (checkmark) {
        checkmark->SetActive(on);
    }
    if (notify && on_value_changed) {
        on_value_changed(on);
    }
}

void UiToggle::Click() {
    SetIsOn(!is_on_);
}

} // namespace teatime
