/*
 * Awake looks up the two rectangles by child name and decides whether the object is active; Update
 * then puts the hand at the pointer, and does nothing while either rectangle is missing.
 */
#include "social/mouse_folover.h"

#include "platform/engine.h"
#include "platform/render/rect_transform.h"
#include "platform/settings/settings.h"

namespace teatime {

void mouse_folover::Awake() {
    Engine& engine = GetEngine();
    if (Object().Parent() == nullptr) {
        engine.DontDestroyOnLoad(&Object());
    }
    if (SceneObject* r = Object().FindChild("root", true)) {
        root = r->GetComponent<RectTransform>();
        if (SceneObject* h = r->FindChild("hand", true)) {
            hand = h->GetComponent<RectTransform>();
        }
    }
    // Missing settings count the same as an absent switch: the object is turned off.
    const Settings* run = engine.Get<Settings>();
    Object().SetActive(run != nullptr && run->Has("pointer-hand"));
}

void mouse_folover::Update() {
    RectTransform* r = root.get();
    RectTransform* h = hand.get();
    if (r == nullptr || h == nullptr) {
        return;
    }
    vp = r->ScreenToLocal(GetEngine().GetInput().MousePosition());
    h->Object().GetTransform().local_position = vp;
}

} // namespace teatime
