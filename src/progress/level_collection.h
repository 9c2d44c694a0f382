#pragma once

// The level collection the game ships with: the "Levels" resource.

#include "board/level_records.h"
#include "platform/log/debug_log.h"

namespace teatime {

namespace files {
class ResourceLoader;
}

// Reads and decodes the "Levels" resource. A missing or undecodable resource gives an empty
// collection, and `log` says why (standard error when it is empty).
AllLevels LoadLevelCollection(const files::ResourceLoader& resources, const LogWriter& log = {});

} // namespace teatime
