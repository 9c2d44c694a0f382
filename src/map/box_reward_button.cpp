#include "map/box_reward_button.h"

#include "map/map_main.h"
#include "platform/engine.h"
#include "platform/render/ui_image.h"
#include "platform/scene/scene_object.h"
#include "progress/loading_manager.h"

namespace teatime {

void box_reward_button::Awake() {
    RegisterOperation("Click", [this] { Click(); });
    lm = GetEngine().FindObjectOfType<loading_manager>(true);
}

void box_reward_button::Click() {
    if (auto* map = GetEngine().FindObjectOfType<map_main>(true)) {
        map->GetWoodBoxReward(&Object());
    }
}

void box_reward_button::Reset() {
    Object().SetActive(true);
    Object().GetTransform().local_scale = {1, 1};
    if (SceneObject* slot = Object().Parent()) {
        if (auto* image = slot->GetComponent<UiImage>()) {
            image->sprite.clear();
            image->color.a = 0;
        }
    }
}

} // namespace teatime
