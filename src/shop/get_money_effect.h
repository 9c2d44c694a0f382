#pragma once

// get_money_effect: a coin picked up on the map, flying to the top-right corner of the screen in
// `steps` equal moves spread over `time` seconds; it disposes of itself when it arrives.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class RectTransform;

class get_money_effect : public Component {
  public:
    // Scene settings: the number of moves, and the whole flight in seconds (from creation on, the
    // interval between two moves).
    int32_t steps = 50;
    float time = 1.0f;

    int32_t cur_step = 0;
    float dist = 0.0f;
    float timer = 0.0f;
    Vec2 direction;
    Handle<RectTransform> self_rect;
    bool inited = false;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    // Starts the flight from the world point `wp`, as the main camera shows it, towards the screen's
    // top-right corner, both taken in the rectangle `root` (the coin's parent).
    void Init(Vec2 wp, const RectTransform& root);
};

} // namespace teatime
