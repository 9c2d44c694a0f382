#include "progress/button_switch.h"

#include "audio/audio_manager.h"
#include "platform/engine.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/scene/settings_reader.h"
#include "progress/loading_manager.h"

namespace teatime {

void button_switch::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.GetEnum("s_type", s_type, {{"music", swich_type::music}, {"sounds", swich_type::sounds}});
    settings.Get("on_texture", on_texture);
    settings.Get("off_texture", off_texture);
}

void button_switch::Awake() {
    ld = GetEngine().FindObjectOfType<loading_manager>(true);
    aud = GetEngine().FindObjectOfType<audio_manager>(true);
    img = GetComponent<UiImage>();
    if (auto* button = GetComponent<UiButton>()) {
        button->AddOnClick([this] { Click(); });
    }
    LoadState();
}

void button_switch::LoadState() {
    if (!ld) {
        return;
    }
    const int32_t stored = s_type == swich_type::sounds ? ld->p_data.sounds : ld->p_data.music;
    // Any other stored value keeps the "on" picture the button starts with.
    if (stored == 0 || stored == 1) {
        is_on = stored == 1;
        CheckTextures();
    }
}

void button_switch::Click() {
    is_on = !is_on;
    SwichMess(is_on);
    CheckTextures();
    if (aud) {
        aud->PlaySound(AudioType::button);
    }
}

void button_switch::SwichDo(bool b) {
    is_on = b;
    CheckTextures();
}

void button_switch::SwichMess(bool b) {
    if (!ld) {
        return;
    }
    if (s_type == swich_type::sounds) {
        ld->SwitchSounds(b ? 1 : 0, true);
    } else {
        ld->SwitchMusic(b ? 1 : 0, true);
    }
}

void button_switch::CheckTextures() {
    if (img) {
        img->sprite = is_on ? on_texture : off_texture;
    }
}

} // namespace teatime
