#pragma once

// The keys of keyboard play, in one table: what each key asks of the screen. The board and the map take
// the directions, the pick and the way back; the focus over a window's buttons takes the rest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/input/input.h"

namespace teatime {

enum class KeyCommand : uint8_t {
    left,
    right,
    up,
    down,
    // Space: picks the sweet under the board's cursor (again: drops it), presses the focused button.
    pick,
    // Enter: presses the focused button, or picks as Space does.
    press,
    // Escape: drops a pick, opens the pause window (closes it again), closes the settings window.
    back,
    // Tab and Shift+Tab: the focus goes to the next (previous) button of the open window.
    next,
    previous,
};

// Whether a binding asks for Shift.
enum class KeyShift : uint8_t { any, held, not_held };

struct KeyBinding {
    Key key;
    KeyShift shift;
    KeyCommand command;
};

// Every binding, in the order a frame's commands are taken.
std::span<const KeyBinding> KeyBindings();

// The commands of the keys that went down this frame, in the table's order.
class KeyCommands {
  public:
    static KeyCommands Read(const Input& input);

    std::span<const KeyCommand> All() const { return {commands_.data(), count_}; }
    bool Empty() const { return count_ == 0; }

  private:
    static constexpr size_t kMax = 16;
    std::array<KeyCommand, kMax> commands_{};
    size_t count_ = 0;
};

// The step a direction makes on a grid: x to the right, y up (as the board counts its rows).
struct KeyStep {
    int32_t dx = 0;
    int32_t dy = 0;
};
// None for a command that is not a direction.
bool DirectionOf(KeyCommand command, KeyStep& step);

} // namespace teatime
