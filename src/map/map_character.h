#pragma once

// map_character: the player's avatar, a pin standing on the node of the highest open level. When a
// level was opened since the map was last shown, it starts on the node it stood on then and walks
// to the new one once the loading curtain is up, with the camera following; when it stands at its
// node it tells the map, which then runs its events. "MapPoint" in the preferences keeps the node it stood on.

#include <cstdint>
#include <string>

#include "map/avatar_walk.h"
#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class SpriteRenderer;
class loading_manager;
class map_main;

class map_character : public Component {
  public:
    static constexpr const char* kMapPointKey = "MapPoint";

    ObjectRef character_trs;
    Handle<map_main> map_gui;
    ObjectRef cur_level_indicator;
    Handle<SpriteRenderer> profile_ico;
    int32_t steps = 25;
    float time = 1; // the walk's duration, seconds
    Vec2 pin_offset{0, 0}; // from the node's centre to where the pin's tip stands

    void ReadSettings(SettingsReader& settings) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // `p`: the highest open level (already limited to the map's nodes).
    void SetMapPoint(int p);
    // The player's picture on the pin; "" shows the pin's own.
    void SetProfileIco(const std::string& sprite);
    bool Walking() const { return walk_.Walking(); }

  private:
    Vec2 GetCurUnitTransform(int ui);
    void PlaceAt(Vec2 node);
    void MoveCameraToCharacter(Vec2 p);
    bool CurtainDown();

    AvatarWalk walk_;
    Handle<loading_manager> load_man_;
};

} // namespace teatime
