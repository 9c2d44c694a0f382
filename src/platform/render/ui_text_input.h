#pragma once

// ui_text_input: a one-line field that takes the typed text while focused. A click focuses it; Enter, or a
// press elsewhere, ends the editing. Its `text_view` shows the text, or the placeholder while it is empty.

#include <functional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace teatime {

class UiText;

class UiTextInput final : public Component {
  public:
    static constexpr EngineKind kKind = EngineKind::ui_text_input;
    UiTextInput() : Component(kKind) {}
    bool interactable = true;
    std::string placeholder;
    // Characters (not bytes); 0 is no limit.
    int character_limit = 0;
    // Only the digits 0-9 and a leading minus sign are taken.
    bool integer_only = false;
    Handle<UiText> text_view;
    std::function<void(const std::string&)> on_value_changed;
    std::function<void(const std::string&)> on_end_edit;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    bool IsFocused() const { return focused_; }
    void Focus();
    void EndEdit();

  private:
    void Show();
    void Append(std::string_view typed);
    void Backspace();

    std::string text_;
    bool focused_ = false;
};

} // namespace teatime
