/*
 * Runs the settings window. Awake finds the controls under the window's object and ties them to
 * their handlers, and OpenSettings shows the window with the current values. Pointer drags and key
 * steps both end in SetVolume. The other handlers that change an option take a copy of the stored
 * options, change a field and hand the copy to ChangeOptions. The Show methods read the options,
 * the profile, the localizator and the backend afresh, so a redraw is enough to bring the window
 * up to date. Without the "root" child found in Awake the window can't be opened.
 */
#include "settings_window/settings_window.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "localisation/localizator.h"
#include "platform/engine.h"
#include "platform/render/rect_transform.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/scene/settings_reader.h"
#include "progress/loading_manager.h"

namespace teatime {

namespace {
// The order follows the Slider enum (music 0, sounds 1): Awake casts an index into this list to a
// Slider.
constexpr const char* kSliderRows[] = {"root/window/music", "root/window/sounds"};
// How far one key moves a slider.
constexpr int32_t kKeyStep = 10;

// On a slider's track: the keyboard's focus steps it ("KeyStep", -1 or 1).
class slider_keys : public Component {
  public:
    // The operation keeps a handle and asks it for the window at each step, so a key that comes
    // when the window is gone does nothing.
    void Bind(settings_window& window, settings_window::Slider slider) {
        RegisterOperation("KeyStep", [w = Handle<settings_window>(&window), slider](const OperationArg& arg) {
            if (settings_window* window = w.get()) {
                window->StepVolume(slider, arg.Int());
            }
        });
    }
};
} // namespace

void settings_window::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("music_on", music_on);
    settings.Get("music_off", music_off);
    settings.Get("sound_on", sound_on);
    settings.Get("sound_off", sound_off);
    settings.Get("chosen_language", chosen_language);
    settings.Get("other_language", other_language);
    settings.Get("connect_word", connect_word);
    settings.Get("log_out_word", log_out_word);
}

// Parts the scene lacks are passed over, so a window without some of its controls still works with
// the rest.
void settings_window::Awake() {
    Engine& engine = GetEngine();
    if (Object().Parent() == nullptr) {
        engine.DontDestroyOnLoad(&Object());
    }
    root_ = Object().FindChild("root", true);
    if (root_) {
        root_->SetActive(false);
    }
    for (size_t i = 0; i < sliders_.size(); ++i) {
        SceneObject* row = Object().FindChild(kSliderRows[i], true);
        SceneObject* track = row != nullptr ? row->FindChild("slider", true) : nullptr;
        // A row without a track is left out whole: its handles stay empty, and Drag and
        // ShowSliders skip it.
        if (track == nullptr) {
            continue;
        }
        sliders_[i].track = track->GetComponent<RectTransform>();
        track->AddComponent<slider_keys>().Bind(*this, static_cast<Slider>(i));
        if (SceneObject* fill = track->FindChild("fill", true)) {
            sliders_[i].fill = fill->GetComponent<RectTransform>();
        }
        if (SceneObject* knob = track->FindChild("knob", true)) {
            sliders_[i].knob = knob->GetComponent<RectTransform>();
        }
        if (SceneObject* icon = row->FindChild("icon", true)) {
            sliders_[i].icon = icon->GetComponent<UiImage>();
        }
    }
    if (SceneObject* row = Object().FindChild("root/window/languages", true)) {
        // A button and a language are matched by position. The list is looked up at the press, not
        // now, so the localizator need not exist yet, and a button past the end of the list does
        // nothing.
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            SceneObject* button = row->Child(i);
            if (auto* ui = button->GetComponent<UiButton>()) {
                ui->AddOnClick([this, i] {
                    const localizator* loc = Loc();
                    if (loc != nullptr && i < loc->localisations.size()) {
                        ChooseLanguage(loc->localisations[i].lang);
                    }
                });
            }
        }
    }
    Bind("root/window/fullscreen", [this] { ToggleFullscreen(); });
    Bind("root/window/reduced_motion", [this] { ToggleReducedMotion(); });
    Bind("root/window/high_contrast", [this] { ToggleHighContrast(); });
    Bind("root/window/account", [this] { AccountButton(); });
    Bind("root/window/close", [this] { CloseSettings(); });
    // A player who chose full screen gets it from the start.
    if (CurrentOptions(engine).fullscreen) {
        engine.GetBackend().SetFullscreen(true);
    }
}

// Ties a press to the button at `path`; a missing object, or one without a UiButton, is ignored.
// The handlers given in Awake hold a plain `this`, which is good for as long as the buttons live
// under the window's own object.
void settings_window::Bind(const std::string& path, std::function<void()> press) {
    SceneObject* button = Object().FindChild(path, true);
    if (auto* ui = button != nullptr ? button->GetComponent<UiButton>() : nullptr) {
        ui->AddOnClick(std::move(press));
    }
}

// Answers false when the window is already open or has no root. In that case `closed` is not kept
// and will not be called, so the caller must go on by itself.
bool settings_window::OpenSettings(std::function<void()> closed) {
    if (open_ || !root_) {
        return false;
    }
    open_ = true;
    closed_ = std::move(closed);
    root_->SetActive(true);
    // Needed at each opening, because OptionsChanged ignores changes that come while the window is
    // closed.
    ShowAll();
    if (auto* audio = GetEngine().FindObjectOfType<audio_manager>(true)) {
        audio->PlaySound(AudioType::window);
    }
    return true;
}

// A second call finds open_ false and returns, so the callback runs at most once for an opening.
void settings_window::CloseSettings() {
    if (!open_) {
        return;
    }
    open_ = false;
    // Update stops calling Drag once the window is closed, so the release would go unseen, and a
    // drag left here would move the slider on the first frame of the next opening.
    dragging_.reset();
    if (root_) {
        root_->SetActive(false);
    }
    if (auto* audio = GetEngine().FindObjectOfType<audio_manager>(true)) {
        audio->PlaySound(AudioType::window_close);
    }
    // The screen that opened the window may open another from here.
    if (auto closed = std::move(closed_)) {
        // A moved-from std::function may still hold something, so it is emptied by hand. This
        // comes before the call, because closed() may open the settings again and store a new
        // callback, which must not be wiped.
        closed_ = nullptr;
        closed();
    }
}

void settings_window::Update() {
    if (open_) {
        Drag();
    }
}

// A press on a slider's track takes the knob there, and it follows the pointer until the release.
void settings_window::Drag() {
    const Input& input = GetEngine().GetInput();
    const Vec2 pointer = input.MousePosition();
    if (input.GetMouseButtonDown(MouseButton::left)) {
        for (size_t i = 0; i < sliders_.size(); ++i) {
            if (const RectTransform* track = sliders_[i].track.get(); track && track->ContainsScreenPoint(pointer)) {
                dragging_ = static_cast<Slider>(i);
            }
        }
    }
    // A press that began outside the tracks leaves dragging_ empty, and moving onto a track with
    // the button held does not start a drag.
    if (!dragging_) {
        return;
    }
    if (const RectTransform* track = sliders_[static_cast<size_t>(*dragging_)].track.get()) {
        const Rect r = track->LocalRect();
        // The pointer's place as a share of the track's width. With r.x = -200 and r.w = 400, a
        // pointer at local x 100 gives (100 + 200) / 400 = 0.75, three quarters of kFullVolume.
        // Past the ends the share is clamped below, and a track without width gives 0 instead of a
        // division by zero.
        const float along = r.w > 0 ? (track->ScreenToLocal(pointer).x - r.x) / r.w : 0.0f;
        const auto percent = static_cast<int32_t>(std::lround(std::clamp(along, 0.0f, 1.0f) * PlayerOptions::kFullVolume));
        // SetVolume stores the options and redraws, so a pointer held still must not call it again
        // on each frame.
        if (percent != Volume(*dragging_)) {
            SetVolume(*dragging_, percent);
        }
    }
    // Tested last, so the place where the button was let go still counts.
    if (!input.GetMouseButton(MouseButton::left)) {
        dragging_.reset();
    }
}

// The profile's switch goes before the stored volume: with music switched off and music_volume at
// 70 the result is 0. Without a loading_manager the stored volume is given as it is.
int32_t settings_window::Volume(Slider slider) const {
    const PlayerOptions options = CurrentOptions(GetEngine());
    const auto* ld = GetEngine().FindObjectOfType<loading_manager>(true);
    if (slider == Slider::music) {
        return ld != nullptr && ld->p_data.music == 0 ? 0 : options.music_volume;
    }
    return ld != nullptr && ld->p_data.sounds == 0 ? 0 : options.sound_volume;
}

void settings_window::SetVolume(Slider slider, int32_t percent) {
    // Key steps can run past the ends: 5 - 10 gives -5, which becomes 0.
    percent = std::clamp(percent, 0, PlayerOptions::kFullVolume);
    PlayerOptions options = CurrentOptions(GetEngine());
    // At 0 the sound is switched off; the volume it had is kept for when it comes back on.
    if (percent > 0) {
        (slider == Slider::music ? options.music_volume : options.sound_volume) = percent;
    }
    ChangeOptions(GetEngine(), options);
    if (auto* ld = GetEngine().FindObjectOfType<loading_manager>(true)) {
        // The profile is told just when the switch changes. Going from 40 to 60 leaves it alone;
        // going from 40 to 0 switches off and keeps 40 in the options.
        const int on = percent > 0 ? 1 : 0;
        if (slider == Slider::music && ld->p_data.music != on) {
            ld->SwitchMusic(on, true);
        } else if (slider == Slider::sounds && ld->p_data.sounds != on) {
            ld->SwitchSounds(on, true);
        }
    }
    // Comes last because Volume reads the profile's switch too, which may have changed just above.
    ShowSliders();
}

// Steps from the volume shown, not from the one kept. With 70 kept and the sound off, a step up
// starts at 0, so it sets 10 and replaces the 70. A direction of 0 counts as down.
void settings_window::StepVolume(Slider slider, int32_t direction) {
    SetVolume(slider, Volume(slider) + (direction > 0 ? kKeyStep : -kKeyStep));
}

void settings_window::ChooseLanguage(int32_t lang) {
    localizator* loc = Loc();
    // `lang` is the table's own number, not the button's index. The option is stored after the
    // localizator has accepted the language, so a refused one leaves the options untouched.
    if (loc == nullptr || !loc->SetLanguage(lang)) {
        return;
    }
    PlayerOptions options = CurrentOptions(GetEngine());
    options.language = lang;
    ChangeOptions(GetEngine(), options);
}

void settings_window::ToggleFullscreen() {
    Backend& backend = GetEngine().GetBackend();
    backend.SetFullscreen(!backend.IsFullscreen());
    PlayerOptions options = CurrentOptions(GetEngine());
    // Stores the mode the backend reports after the request, not the one asked for, so a switch
    // that did not take place is not remembered as done.
    options.fullscreen = backend.IsFullscreen();
    ChangeOptions(GetEngine(), options);
}

void settings_window::ToggleReducedMotion() {
    PlayerOptions options = CurrentOptions(GetEngine());
    options.reduced_motion = !options.reduced_motion;
    ChangeOptions(GetEngine(), options);
}

void settings_window::ToggleHighContrast() {
    PlayerOptions options = CurrentOptions(GetEngine());
    options.high_contrast = !options.high_contrast;
    ChangeOptions(GetEngine(), options);
}

// The label is not changed here; it follows when FBConnected or ShowAll calls ShowAccount.
void settings_window::AccountButton() {
    social_login* social = Social();
    if (social == nullptr) {
        return;
    }
    if (social->FBLoginedIn()) {
        social->DisconnectFB();
    } else {
        social->LoginToFB();
    }
}

void settings_window::FBConnected() {
    ShowAccount();
}

// The argument is not needed, since the Show methods fetch the current options themselves.
void settings_window::OptionsChanged(const PlayerOptions& options) {
    (void)options;
    if (open_) {
        ShowAll();
    }
}

social_login* settings_window::Social() const {
    return GetEngine().FindObjectOfType<social_login>(true);
}

localizator* settings_window::Loc() const {
    return GetEngine().FindObjectOfType<localizator>(true);
}

void settings_window::ShowAll() {
    ShowSliders();
    ShowLanguages();
    ShowSwitches();
    ShowAccount();
}

void settings_window::ShowSliders() {
    for (size_t i = 0; i < sliders_.size(); ++i) {
        const Slider slider = static_cast<Slider>(i);
        const int32_t percent = Volume(slider);
        const SliderParts& parts = sliders_[i];
        const RectTransform* track = parts.track.get();
        if (track == nullptr) {
            continue;
        }
        // The fill's width and the knob's x are the same number: on a track 400 wide, a quarter of
        // the full volume gives 100.
        const float width = track->LocalRect().w * static_cast<float>(percent) / PlayerOptions::kFullVolume;
        if (RectTransform* fill = parts.fill.get()) {
            fill->size_delta.x = width;
        }
        if (RectTransform* knob = parts.knob.get()) {
            // The knob moves sideways and keeps the height the scene gave it.
            knob->SetAnchoredPosition({width, knob->AnchoredPosition().y});
        }
        if (UiImage* icon = parts.icon.get()) {
            const bool on = percent > 0;
            icon->sprite = slider == Slider::music ? (on ? music_on : music_off) : (on ? sound_on : sound_off);
        }
    }
}

void settings_window::ShowLanguages() {
    SceneObject* row = Object().FindChild("root/window/languages", true);
    const localizator* loc = Loc();
    if (row == nullptr || loc == nullptr) {
        return;
    }
    for (size_t i = 0; i < row->ChildCount(); ++i) {
        SceneObject* button = row->Child(i);
        // With five buttons and three tables the last two are hidden. The scene sets the upper
        // limit: a table beyond the number of buttons is not offered.
        button->SetActive(i < loc->localisations.size());
        if (i >= loc->localisations.size()) {
            continue;
        }
        const Localisation& table = loc->localisations[i];
        if (auto* image = button->GetComponent<UiImage>()) {
            image->sprite = table.lang == loc->cur_lang.lang ? chosen_language : other_language;
        }
        if (SceneObject* label = button->FindChild("label", true)) {
            if (auto* text = label->GetComponent<UiText>()) {
                text->text = table.name;
            }
        }
    }
}

void settings_window::ShowSwitches() {
    const PlayerOptions options = CurrentOptions(GetEngine());
    // Full screen is read from the backend, not from the options, so the check mark shows the real
    // mode even where the two differ.
    const std::pair<const char*, bool> rows[] = {
        {"root/window/fullscreen/box/check", GetEngine().GetBackend().IsFullscreen()},
        {"root/window/reduced_motion/box/check", options.reduced_motion},
        {"root/window/high_contrast/box/check", options.high_contrast},
    };
    for (const auto& [path, on] : rows) {
        if (SceneObject* check = Object().FindChild(path, true)) {
            check->SetActive(on);
        }
    }
}

// Without a social_login the account button is hidden and its label is left as it was.
void settings_window::ShowAccount() {
    SceneObject* label = Object().FindChild("root/window/account/label", true);
    auto* text = label != nullptr ? label->GetComponent<UiText>() : nullptr;
    const localizator* loc = Loc();
    const social_login* social = Social();
    if (SceneObject* account = Object().FindChild("root/window/account", true)) {
        account->SetActive(social != nullptr);
    }
    if (text != nullptr && loc != nullptr && social != nullptr) {
        text->text = loc->Word(social->FBLoginedIn() ? log_out_word : connect_word);
    }
}

} // namespace teatime
