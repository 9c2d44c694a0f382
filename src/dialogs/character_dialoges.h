#pragma once

// character_dialoges: the speech window in which a character of the tea party says a few lines, one at
// a time. One long-lived object made by the lobby serves the map and the level screen. The opener hands
// it a dialogue, itself and a text; the player taps (any key, mouse button or touch) to go on, and after
// the last line the window leaves and calls "DialogEnd" with that text on every component of the opener
// that has it.
//
// The window's scene object (under a canvas of its own) carries the look: the full-window shade that takes every tap meant for what
// lies beneath, the speaker "character", the speech "cloud" with its label "cloud/Text", and the "next"
// sign. The speaker, the cloud and the sign share one anchor, set when a dialogue opens and when the
// window changes size, so that together they stand on the scene's dialogue_stage. Its animation plays "awake" when it opens, "next_dialog" between lines and "out" when it closes;
// their events call SetCanTap (taps are taken again) and GetNextText (the label shows the new line).
// Without those clips the window goes straight on.
//
// The end message waits until "out" has played and every key, button and finger is up, so the tap that
// closed the window does not go on to press the board or the map beneath it. The wait is a task of the
// opener's object: it ends with the opener.

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/dialog_reading.h"
#include "localisation/localisation.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/tasks/resumable_task.h"
#include "platform/tasks/task_runner.h"

namespace teatime {

class Animation;
class UiImage;
class UiText;
class audio_manager;
class localizator;

class character_dialoges : public Component {
  public:
    // Scene settings: the speaker's picture for each dialogue, by dialogue index (the window's own
    // picture for a dialogue without one).
    std::vector<std::string> characters;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;
    void OnSceneLoaded(std::string_view scene_name) override;

    // Shows dialogue `i` of the current language from its first line; `s` is told "DialogEnd" with `st`
    // at the end. A dialogue still showing is replaced (its opener is not told).
    void SetDialog(int32_t i, SceneObject* s, std::string st);
    // One tap: the next line, or the end after the last.
    void SetTap();
    void SetCanTap();
    void GetNextText();

    bool IsShowing() const { return reading_.Showing(); }
    bool CanTap() const { return reading_.CanTap(); }
    int32_t DialogIndex() const { return reading_.Dialog(); }
    int32_t cur_dialog() const { return reading_.Line(); }
    // The line on the window's label.
    const std::string& ShownText() const;

  private:
    void ShowLine();
    // Anchors the speaker, the cloud and the sign on the current scene's stage.
    void Place();
    bool AnythingHeld() const;
    bool ReadyToEnd() const;
    static ResumableTask TellWhenDone(Handle<character_dialoges> window);
    void FinishClosing();

    Handle<Animation> anim;
    Handle<UiText> text;
    Handle<UiImage> character;
    Dialog texts;
    Handle<localizator> loc;
    ObjectRef next_tip;
    ObjectRef sender;
    std::string sender_state;
    Handle<audio_manager> aud;
    dialog_reading reading_;
    std::string default_character_;
    // The speaker, the cloud and the sign, and their box around their shared anchor (canvas units, y up).
    std::vector<ObjectRef> parts_;
    Rect group_;
    ScreenSize placed_for_;
    // The last line has been tapped; the end message waits (TellWhenDone).
    bool closing_ = false;
    TaskHandle end_task_;
};

} // namespace teatime
