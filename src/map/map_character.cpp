/*
 * Moves the avatar's pin between the map's nodes. SetMapPoint compares the requested node with the
 * one stored in the preferences, then either places the pin at once or starts a walk that Update
 * advances frame by frame, with the camera following. Both routes end by telling the map, if one
 * was found, through MapCharacterAnimationEnd. Awake has to come before SetMapPoint, since it
 * finds the figure and builds the walk from the settings.
 */
#include "map/map_character.h"

#include "map/map_camera.h"
#include "map/map_main.h"
#include "map/map_unit.h"
#include "platform/anim/animation.h"
#include "platform/engine.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/settings_reader.h"
#include "progress/counters_view.h"
#include "progress/loading_manager.h"

namespace teatime {

void map_character::ReadSettings(SettingsReader& settings) {
    Component::ReadSettings(settings);
    settings.Get("steps", steps);
    settings.Get("time", time);
    settings.Get("pin_offset", pin_offset);
}

void map_character::Awake() {
    character_trs = Object().FindChild("character_root", true);
    cur_level_indicator = Object().FindChild("cur_level_indicator", true);
    if (SceneObject* ico = Object().FindChild("character_root/texture/ico", true)) {
        profile_ico = ico->GetComponent<SpriteRenderer>();
    }
    walk_ = AvatarWalk(steps, time);
}

// The social network is asked for the player's picture once the map stands.
void map_character::Start() {
    if (auto* social = GetEngine().FindObjectOfType<social_login>(true)) {
        const SpriteRenderer* ico = profile_ico.get();
        social->GetProfilePicture(ico != nullptr && ico->Object().ActiveSelf() ? ico->sprite : "");
    }
}

void map_character::SetProfileIco(const std::string& sprite) {
    if (SpriteRenderer* ico = profile_ico.get()) {
        // Without a picture the pin shows its own teacup.
        ico->sprite = sprite;
        ico->Object().SetActive(!sprite.empty());
    }
}

Vec2 map_character::GetCurUnitTransform(int ui) {
    // Inactive units are searched too, because the map switches off the nodes far from the view.
    const std::vector<map_unit*> units = GetEngine().FindObjectsOfType<map_unit>(true);
    if (units.empty()) {
        return {};
    }
    // An index outside the list falls back to whichever unit comes last in it; inside the list the
    // match is by number, not by position.
    if (ui < 0 || static_cast<size_t>(ui) >= units.size()) {
        return units.back()->Object().GetTransform().WorldPosition();
    }
    for (map_unit* unit : units) {
        if (unit->number == ui) {
            return unit->Object().GetTransform().WorldPosition();
        }
    }
    return units.back()->Object().GetTransform().WorldPosition();
}

void map_character::PlaceAt(Vec2 node) {
    if (SceneObject* figure = character_trs.get()) {
        figure->GetTransform().SetWorldPosition(node + pin_offset);
    }
}

void map_character::MoveCameraToCharacter(Vec2 p) {
    if (auto* camera = GetEngine().FindObjectOfType<map_camera>()) {
        camera->MoveCameraToPos(p);
    }
}

void map_character::SetMapPoint(int p) {
    map_gui = GetEngine().FindObjectOfType<map_main>(true);
    PrefsStore* prefs = GetEngine().Get<PrefsStore>();
    // With nothing stored the avatar begins at node 0: for p = 3, ui is 0 and the walk goes from
    // node 0 to node 3.
    if (prefs != nullptr && !prefs->Has(kMapPointKey)) {
        prefs->Set(kMapPointKey, 0);
    }
    // Without a preferences store ui equals p, so the pin is placed with no walk.
    const int ui = prefs != nullptr ? prefs->Get(kMapPointKey, 0) : p;
    const Vec2 target = GetCurUnitTransform(p);
    if (SceneObject* indicator = cur_level_indicator.get()) {
        indicator->GetTransform().SetWorldPosition(target);
    }
    if (p == ui) {
        PlaceAt(target);
        MoveCameraToCharacter(target);
        if (map_gui) {
            map_gui->MapCharacterAnimationEnd();
        }
        return;
    }
    const Vec2 start = GetCurUnitTransform(ui);
    PlaceAt(start);
    MoveCameraToCharacter(start);
    // Stored when the walk starts, not when it ends: a later call with the same p places the pin
    // at once even if this walk was cut short.
    if (prefs != nullptr) {
        prefs->Set(kMapPointKey, p);
    }
    walk_.Start(start, target);
}

bool map_character::CurtainDown() {
    if (!load_man_) {
        load_man_ = GetEngine().FindObjectOfType<loading_manager>(true);
    }
    const loading_manager* lm = load_man_.get();
    return lm != nullptr && lm->anim && lm->anim->IsPlaying();
}

void map_character::Update() {
    // The walk waits until the loading curtain has gone up, so that the player sees it.
    if (!walk_.Walking() || CurtainDown()) {
        return;
    }
    const bool arrived = walk_.Advance(GetEngine().DeltaTime());
    PlaceAt(walk_.Position());
    MoveCameraToCharacter(walk_.Position());
    if (arrived && map_gui) {
        map_gui->MapCharacterAnimationEnd();
    }
}

} // namespace teatime
