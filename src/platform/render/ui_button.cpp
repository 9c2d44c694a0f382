#include "platform/render/ui_button.h"

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void UiButton::ReadSettings(SettingsReader& settings) {
    settings.Get("interactable", interactable);
    for (const SettingsReader& call : settings.Items("on_click")) {
        OperationCall c;
        call.Require("target", c.target);
        call.Require("operation", c.operation);
        call.Get("arg", c.arg);
        on_click_calls.push_back(std::move(c));
    }
}

int UiButton::AddOnClick(std::function<void()> callback) {
    const int id = next_id_++;
    callbacks_.emplace_back(id, std::move(callback));
    return id;
}

void UiButton::RemoveOnClick(int id) {
    std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
}

void UiButton::RemoveAllOnClick() {
    callbacks_.clear();
}

void UiButton::Click() {
    // Copies: a callback may change the button's callbacks, or close the window the button is on.
    const auto callbacks = callbacks_;
    const auto calls = on_click_calls;
    for (const auto& entry : callbacks) {
        entry.second();
    }
    for (const OperationCall& call : calls) {
        if (SceneObject* target = call.target.get()) {
            if (!GetEngine().SendMessage(target, call.operation, call.arg)) {
                GetEngine().Log("button \"" + Object().Path() + "\": \"" + target->Path() +
                                "\" has no operation \"" + call.operation + "\"");
            }
        }
    }
}

} // namespace teatime
