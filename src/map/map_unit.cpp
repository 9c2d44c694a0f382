/*
 * Draws one map node and answers taps on it. Awake looks up the digit parent and the map
 * controller, so it has to run before Init, which stores the level's state, picks the look and
 * builds the number under that parent. OpenLevel later hands the stored state to the controller.
 */
#include "map/map_unit.h"

#include "map/map_main.h"
#include "map/map_rules.h"
#include "platform/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/settings_reader.h"

namespace teatime {
namespace {

constexpr const char* kLooks[] = {"close", "open", "1", "2", "3"};

} // namespace

void map_unit::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("number", number);
    settings.Get("numbers", numbers);
    settings.Require("number_obj", number_obj);
    settings.Get("coins", coins);
    settings.Get("digit_step", digit_step);
}

void map_unit::Awake() {
    numbers_root = Object().FindChild("number", true);
    main_gui = GetEngine().FindObjectOfType<map_main>(true);
}

// Names are compared by content. A child name outside kLooks hides the looks altogether, and a
// look the node lacks is passed over.
void map_unit::ShowOnly(const char* child) {
    for (const char* look : kLooks) {
        if (SceneObject* o = Object().FindChild(look, true)) {
            o->SetActive(std::string_view(look) == child);
        }
    }
}

void map_unit::Init(bool open, int stars, int sc) {
    if (!open) {
        return;
    }
    is_open = true;
    stars_num = stars;
    score = sc;
    ShowOnly(NodeLookChild(NodeState{true, stars, sc}.Look()));
    SceneObject* root = numbers_root.get();
    // Without a digit parent the node is still open and tappable; it just gets no number.
    if (root == nullptr) {
        return;
    }
    const std::vector<int> digits = LevelDigits(number);
    const std::vector<float> offsets = DigitOffsets(static_cast<int>(digits.size()), digit_step);
    for (size_t i = 0; i < digits.size(); ++i) {
        SceneObject* digit = GetEngine().Instantiate(number_obj, root);
        if (digit == nullptr) {
            return;
        }
        digit->GetTransform().local_position = {offsets[i], 0};
        // The cast turns a negative digit into a huge index, so this one comparison guards both
        // ends of the picture list.
        if (auto* sprite = digit->GetComponent<SpriteRenderer>();
            sprite != nullptr && static_cast<size_t>(digits[i]) < numbers.size()) {
            sprite->sprite = numbers[static_cast<size_t>(digits[i])];
        }
    }
}

void map_unit::OpenLevel() {
    if (is_open && main_gui) {
        main_gui->OpenLevelInfo(number, stars_num, score);
    }
}

} // namespace teatime
