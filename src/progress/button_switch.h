#pragma once

// A settings button that shows and flips one of the two audio switches, music or sound effects.
// Its click sound plays after the switch, so turning sounds off is silent and turning them on is heard.

#include <string>

#include "platform/scene/component.h"

namespace teatime {

class UiImage;
class audio_manager;
class loading_manager;

enum class swich_type : int32_t {
    music = 0,
    sounds = 1,
};

class button_switch : public Component {
  public:
    swich_type s_type = swich_type::music;
    Handle<UiImage> img;
    std::string on_texture; // sprite names
    std::string off_texture;
    bool is_on = true;
    Handle<loading_manager> ld;
    Handle<audio_manager> aud;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;

    void LoadState();
    // The button's press.
    void Click();
    // Shows state `b` without storing it.
    void SwichDo(bool b);
    void SwichMess(bool b);
    void CheckTextures();
};

} // namespace teatime
