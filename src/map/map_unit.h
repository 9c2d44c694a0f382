#pragma once

// map_unit: one level node on the map. Its children "close", "open", "1", "2" and "3" are the
// looks of a locked, an open and a won node; "number" holds the digits of the level number. A 2D
// box collider on the node catches taps, which the map controller hands to OpenLevel.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_data.h"

namespace teatime {

class map_main;

class map_unit : public Component {
  public:
    int32_t number = 0; // the 0-based level index this node stands for
    int32_t stars_num = 0;
    int32_t score = 0;
    std::vector<std::string> numbers; // digit pictures 0 to 9
    TemplateRef number_obj;           // one digit: a sprite renderer at its root
    ObjectRef numbers_root;
    bool is_open = false;
    Handle<map_main> main_gui;
    int32_t coins = 0;
    float digit_step = 0.3f; // world units between the digits' centres

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;

    // Shows the node as open with `stars` (or leaves it locked when `open` is false) and letters its
    // number. Shown once per map visit: the node is made closed and numberless.
    void Init(bool open, int stars, int sc);
    // An open node opens the level window; a locked one does nothing.
    void OpenLevel();

  private:
    void ShowOnly(const char* child);
};

} // namespace teatime
