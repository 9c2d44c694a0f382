/*
 * Holds the shown state and the picture that derived cursors place on their cells, and signs the
 * cursor up for key commands.
 */
#include "keyboard/key_cursor.h"

#include "keyboard/keyboard_play.h"
#include "platform/engine.h"
#include "platform/render/sprite_renderer.h"

namespace teatime {

void key_cursor::Awake() {
    mark_ = ObjectRef(Object().FindChild("mark", true));
    HideMark();
}

// A derived class that overrides Start must still call this one, or no key reaches it.
void key_cursor::Start() {
    if (auto* keys = GetEngine().FindObjectOfType<keyboard_play>(true)) {
        keys->SetReceiver(*this, *this);
    }
}

void key_cursor::ShowMark(Vec2 at, float size) {
    // Set before the mark is looked up, so a cursor without a picture still counts as shown.
    shown_ = true;
    SceneObject* mark = mark_.get();
    if (mark == nullptr) {
        return;
    }
    mark->GetTransform().SetWorldPosition(at);
    if (auto* sprite = mark->GetComponent<SpriteRenderer>(); sprite != nullptr && size > 0.0f) {
        sprite->size = {size, size};
    }
    mark->SetActive(true);
}

void key_cursor::HideMark() {
    shown_ = false;
    if (SceneObject* mark = mark_.get()) {
        mark->SetActive(false);
    }
}

} // namespace teatime
