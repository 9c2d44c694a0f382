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
    // Scene settings: the number of moves, and the whole flight in seconds.
    int32_t steps = 50;
    float time = 1.0f;

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Update() override;

    // Starts the flight from the world point `wp`, as the main camera shows it, towards the screen's
    // top-right corner, both taken in the rectangle `root` (the coin's parent).
    void Init(Vec2 wp, const RectTransform& root);

  private:
    float step_time_ = 0.0f; // the interval between two moves
    int32_t cur_step_ = 0;
    float dist_ = 0.0f;
    float timer_ = 0.0f;
    Vec2 direction_;
    Handle<RectTransform> self_rect_;
    bool inited_ = false;
};

} // namespace teatime
