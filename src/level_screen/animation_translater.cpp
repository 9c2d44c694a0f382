#include "level_screen/animation_translater.h"

#include "level_screen/gui_manager.h"
#include "platform/engine.h"

namespace teatime {

void animation_translater::Awake() {
    RegisterOperation("GameCameraAnimationEnd", [this] { GameCameraAnimationEnd(); });
    RegisterOperation("PauseSetActive", [this] { PauseSetActive(); });
    RegisterOperation("DisableParent", [this] { DisableParent(); });
}

void animation_translater::GameCameraAnimationEnd() {
    if (auto* gui = GetEngine().FindObjectOfType<gui_manager>()) {
        gui->CameraAnimationEnd();
    }
}

void animation_translater::PauseSetActive() {
    Object().SetActive(false);
}

void animation_translater::DisableParent() {
    if (SceneObject* parent = Object().Parent()) {
        parent->SetActive(false);
    }
}

} // namespace teatime
