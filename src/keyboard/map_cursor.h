#pragma once

// map_cursor: the keyboard's cursor on the map. Up and Right go on along the path to the next open
// level (or a coin lying past a node), Down and Left back; Space or Enter taps what the cursor is on as
// the mouse does (a level opens its window, a coin is picked up), and the view follows the cursor. It
// takes keys only while the map waits for a tap; then a window's buttons have the focus. It shows once a
// key is used, first on the level the avatar stands at, and hides when the mouse or a finger is used.
//
// Its object's child "mark" is the cursor's picture, put on the node in the world (key_cursor.h).

#include <vector>

#include "keyboard/key_cursor.h"
#include "platform/scene/handle.h"

namespace teatime {

class map_camera;
class map_main;

class map_cursor : public key_cursor {
  public:
    void Start() override;

    bool TakeKey(KeyCommand command) override;

    // What the cursor is on: a level node or a coin; null while it is hidden.
    SceneObject* On() const;

  private:
    // The open levels' nodes and the coins, in the order of the path.
    std::vector<SceneObject*> Stops() const;
    void Place(SceneObject& stop);

    Handle<map_main> map_;
    Handle<map_camera> camera_;
    ObjectRef on_;
};

} // namespace teatime
