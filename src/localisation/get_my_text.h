#pragma once

// Fills its object's label with a word of the chosen language, by number. It reads the word when
// the label is created and each time it is shown again, so a label that was hidden picks up the
// current table.

#include <cstdint>

#include "platform/scene/component.h"

namespace teatime {

class UiText;
class localizator;

class get_my_text : public Component {
  public:
    int32_t my_id = 0;
    Handle<class localizator> localizator;
    Handle<UiText> txt;

    void ReadSettings(SettingsReader& settings) override;
    void OnEnable() override;

    void GetMyText();
};

} // namespace teatime
