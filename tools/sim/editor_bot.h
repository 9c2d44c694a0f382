#pragma once

// The level editor's bot: one greedy playout of the simulator (the real game scene, headless) per call.

#include "editor/level_bot.h"

namespace teatime::sim {

class editor_bot final : public level_bot {
  public:
    BotPlayout Play(const LevelSave& level, uint64_t seed) const override;
};

} // namespace teatime::sim
