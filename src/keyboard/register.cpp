#include "keyboard/register.h"

#include "keyboard/board_cursor.h"
#include "keyboard/keyboard_play.h"
#include "keyboard/map_cursor.h"
#include "platform/engine.h"

namespace teatime {

void RegisterKeyboardComponents(Engine& engine) {
    engine.RegisterComponent<keyboard_play>("keyboard_play");
    engine.RegisterComponent<board_cursor>("board_cursor");
    engine.RegisterComponent<map_cursor>("map_cursor");
}

} // namespace teatime
