#pragma once

// level_bot: plays one level to its end the way the simulator's bot does, for the editor's difficulty
// panel. The game provides it to the engine (the simulator's playouts, tools/sim/editor_bot.h); the panel
// calls it from several threads at once, so every call stands alone and shares nothing with another.

#include "board/level_records.h"

#include <cstdint>

namespace teatime {

struct BotPlayout {
    bool won = false;
    int32_t moves_used = 0;
    int32_t stars = 0;
    int32_t score = 0;
};

class level_bot {
  public:
    virtual ~level_bot() = default;
    // Throws when the level cannot be played at all (the scene cannot be made).
    virtual BotPlayout Play(const LevelSave& level, uint64_t seed) const = 0;
};

} // namespace teatime
