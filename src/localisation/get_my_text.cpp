#include "localisation/get_my_text.h"

#include "localisation/localizator.h"
#include "platform/engine.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void get_my_text::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Require("my_id", my_id);
}

void get_my_text::OnEnable() {
    GetMyText();
}

void get_my_text::GetMyText() {
    if (!localizator) {
        localizator = Handle<teatime::localizator>(teatime::localizator::Of(GetEngine()));
    }
    if (!txt) {
        txt = GetComponent<UiText>();
    }
    if (localizator && txt) {
        txt->text = localizator->Word(my_id);
    }
}

} // namespace teatime
