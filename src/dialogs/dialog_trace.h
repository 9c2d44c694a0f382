#pragma once

// Who watches the dialogue window line by line: the simulator's trace. Provided to the engine as a
// service; without one the window tells nobody.

#include <cstdint>

namespace teatime {

class dialog_trace {
  public:
    virtual ~dialog_trace() = default;
    // Line `line` (from 0) of dialogue `dialog` has come up on the window.
    virtual void DialogLine(int32_t dialog, int32_t line) = 0;
};

} // namespace teatime
