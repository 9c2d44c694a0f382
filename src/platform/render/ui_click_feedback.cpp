#include "platform/render/ui_click_feedback.h"

#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/render/ui_button.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

void UiClickFeedback::ReadSettings(SettingsReader& settings) {
    settings.Get("sound", sound);
    settings.Get("volume", volume);
    if (volume < 0.0f || volume > 1.0f) {
        settings.Fail("volume", "must be between 0 and 1");
    }
    settings.Get("animation", animation);
}

void UiClickFeedback::Awake() {
    if (auto* button = Object().GetComponent<UiButton>()) {
        click_id_ = button->AddOnClick([this] { Play(); });
    } else {
        GetEngine().Log("ui_click_feedback on \"" + Object().Path() + "\" has no ui_button to follow",
                        LogSeverity::warning);
    }
    if (!animation.empty()) {
        auto* clips = Object().GetComponent<Animation>();
        if (clips == nullptr || !clips->HasClip(animation)) {
            GetEngine().Log("ui_click_feedback on \"" + Object().Path() + "\": no animation clip \"" +
                                animation + "\" on the object",
                            LogSeverity::warning);
        }
    }
}

void UiClickFeedback::OnDestroy() {
    if (click_id_ != 0) {
        if (auto* button = Object().GetComponent<UiButton>()) {
            button->RemoveOnClick(click_id_);
        }
        click_id_ = 0;
    }
}

void UiClickFeedback::Play() {
    if (!sound.empty()) {
        GetEngine().GetBackend().PlaySound(AudioRequest{sound, volume, 1.0f, false});
    }
    if (!animation.empty()) {
        if (auto* clips = Object().GetComponent<Animation>()) {
            clips->Play(animation);
        }
    }
}

} // namespace teatime
