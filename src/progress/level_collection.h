#pragma once

// The level collection the game ships with: the "Levels" resource.

#include "board/level_records.h"

namespace teatime {

namespace files {
class ResourceLoader;
}

// Reads and decodes the "Levels" resource. A missing or undecodable resource gives an empty
// collection, and the debug log says why.
AllLevels LoadLevelCollection(const files::ResourceLoader& resources);

} // namespace teatime
