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
    callbacks_.push_back(Callback{id, std::move(callback)});
    return id;
}

void UiButton::RemoveOnClick(int id) {
    for (Callback& c : callbacks_) {
        if (c.id == id) {
            c.id = 0;
        }
    }
    EraseRemoved();
}

void UiButton::RemoveAllOnClick() {
    for (Callback& c : callbacks_) {
        c.id = 0;
    }
    EraseRemoved();
}

void UiButton::EraseRemoved() {
    // A callback removed while a click runs still runs in that click, and stays until the click is over.
    if (clicks_running_ == 0) {
        std::erase_if(callbacks_, [](const Callback& c) { return c.id == 0; });
    }
}

void UiButton::Click() {
    // The callbacks there are as the click begins are called, whatever they add or remove meanwhile: a
    // deque keeps the one running where it is while others are added behind it, and a removed one waits for
    // the end of the click. The click is over even if a callback throws.
    struct Running {
        UiButton& button;
        explicit Running(UiButton& b) : button(b) { ++button.clicks_running_; }
        ~Running() {
            --button.clicks_running_;
            button.EraseRemoved();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(*this);
    const size_t count = callbacks_.size();
    for (size_t i = 0; i < count; ++i) {
        callbacks_[i].fn();
    }
    for (const OperationCall& call : on_click_calls) {
        if (SceneObject* target = call.target.get()) {
            if (!GetEngine().SendMessage(target, call.operation, call.arg)) {
                GetEngine().Log("button \"" + Object().Path() + "\": \"" + target->Path() +
                                "\" has no operation \"" + call.operation + "\"");
            }
        }
    }
}

} // namespace teatime
