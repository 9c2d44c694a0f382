#include "platform/render/ui_text_input.h"

#include "platform/engine.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

namespace {
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CountCharacters(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8) {
        count += IsContinuationByte(c) ? 0 : 1;
    }
    return count;
}
} // namespace

void UiTextInput::ReadSettings(SettingsReader& settings) {
    settings.Get("interactable", interactable);
    settings.Get("placeholder", placeholder);
    settings.Get("character_limit", character_limit);
    if (character_limit < 0) {
        settings.Fail("character_limit", "must be 0 (no limit) or more");
    }
    settings.Get("integer_only", integer_only);
    settings.Get("text", text_);
    settings.Get("text_view", text_view);
}

void UiTextInput::Awake() {
    Show();
}

void UiTextInput::Update() {
    if (!focused_) {
        return;
    }
    // In the order typed: "12", Backspace, "3" within one frame leaves "13". Enter ends the editing, and
    // what follows it in the frame is not the field's.
    for (const TextEdit& edit : GetEngine().GetInput().TextEdits()) {
        switch (edit.kind) {
        case TextEdit::Kind::text:
            Append(edit.text);
            break;
        case TextEdit::Kind::backspace:
            Backspace();
            break;
        case TextEdit::Kind::enter:
            EndEdit();
            return;
        }
    }
}

void UiTextInput::SetText(std::string text) {
    text_ = std::move(text);
    Show();
}

void UiTextInput::Focus() {
    focused_ = true;
    Show();
}

void UiTextInput::EndEdit() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    Show();
    if (on_end_edit) {
        on_end_edit(text_);
    }
}

void UiTextInput::Append(std::string_view typed) {
    const std::string before = text_;
    size_t i = 0;
    while (i < typed.size()) {
        size_t n = 1;
        while (i + n < typed.size() && IsContinuationByte(typed[i + n])) {
            ++n;
        }
        const std::string_view ch = typed.substr(i, n);
        i += n;
        if (character_limit > 0 && CountCharacters(text_) >= static_cast<size_t>(character_limit)) {
            break;
        }
        if (integer_only) {
            const bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            const bool sign = ch == "-" && text_.empty();
            if (!digit && !sign) {
                continue;
            }
        }
        text_.append(ch);
    }
    if (text_ != before) {
        Show();
        if (on_value_changed) {
            on_value_changed(text_);
        }
    }
}

void UiTextInput::Backspace() {
    if (text_.empty()) {
        return;
    }
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuationByte(text_[end])) {
        --end;
    }
    text_.erase(end);
    Show();
    if (on_value_changed) {
        on_value_changed(text_);
    }
}

void UiTextInput::Show() {
    if (UiText* view = text_view.get()) {
        view->text = text_.empty() && !focused_ ? placeholder : text_;
    }
}

} // namespace teatime
