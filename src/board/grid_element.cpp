#include "board/grid_element.h"

#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace teatime {

void grid_element::Awake() {
    picture_ = GetComponent<SpriteRenderer>();
    ico_ = Object().FindChild("ico", true);
    ico_picture_ = ico_ != nullptr ? ico_->GetComponent<SpriteRenderer>() : nullptr;
}

} // namespace teatime
