#pragma once

// settings_window: the game's settings, one long-lived window made with the lobby and opened over the
// map (its settings button) and over a level's pause window. It shows and changes the player's options
// (options/player_options.h): the music's and the effects' volume on two sliders (a slider at 0 is the
// sound switched off), the language (each table the game has, by its own name; the texts of every
// open screen change at once), full screen, reduced motion and the high-contrast board, and the
// social-network account (connect, or log out). Every change is stored in the preferences at once.
//
// Its object carries a canvas; the window is the child "root", hidden until opened. Under
// "root/window": "music" and "sounds" (each with "icon" and a "slider" rectangle holding "fill" and
// "knob"), "languages" (one button per language, each with a "label"), the switch rows "fullscreen",
// "reduced_motion" and "high_contrast" (each with "box/check"), "account" (with "label") and "close".

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "options/player_options.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "progress/counters_view.h"

namespace teatime {

class RectTransform;
class UiImage;
class UiText;
class localizator;

class settings_window : public Component, public settings_screen, public social_view, public options_view {
  public:
    enum class Slider { music = 0, sounds = 1 };

    // Sprites of the slider icons: on, off.
    std::string music_on = "ui/music_on";
    std::string music_off = "ui/music_off";
    std::string sound_on = "ui/sound_on";
    std::string sound_off = "ui/sound_off";
    // The buttons of the chosen and of the other languages.
    std::string chosen_language = "ui/button_green";
    std::string other_language = "ui/button_blue";
    // Word ids of the account button: connect, log out.
    int32_t connect_word = 1;
    int32_t log_out_word = 53;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    bool OpenSettings(std::function<void()> closed) override;
    void CloseSettings() override;
    bool SettingsOpen() const override { return open_; }
    void FBConnected() override;
    void OptionsChanged(const PlayerOptions& options) override;

    // What the controls do.
    void SetVolume(Slider slider, int32_t percent);
    // The volume a slider shows: 0 while its sound is switched off.
    int32_t Volume(Slider slider) const;
    // A key on the focused slider: a tenth up (direction 1) or down (-1).
    void StepVolume(Slider slider, int32_t direction);
    void ChooseLanguage(int32_t lang);
    void ToggleFullscreen();
    void ToggleReducedMotion();
    void ToggleHighContrast();
    void AccountButton();

  private:
    struct SliderParts {
        Handle<RectTransform> track;
        Handle<RectTransform> fill;
        Handle<RectTransform> knob;
        Handle<UiImage> icon;
    };
    void Bind(const std::string& path, std::function<void()> press);
    void ShowAll();
    void ShowSliders();
    void ShowLanguages();
    void ShowSwitches();
    void ShowAccount();
    void Drag();
    social_login* Social() const;
    localizator* Loc() const;

    bool open_ = false;
    std::function<void()> closed_;
    ObjectRef root_;
    std::array<SliderParts, 2> sliders_;
    std::optional<Slider> dragging_;
    PlayerOptions shown_;
};

} // namespace teatime
