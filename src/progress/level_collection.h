#pragma once

// The level collection the game ships with: the "Levels" resource.

#include "board/level_records.h"

namespace teatime {

namespace files {
class ResourceLoader;
}

// Reads and decodes the "Levels" resource, refusing a file above the stream size limit before it is
// read. A missing, oversized or undecodable resource gives an empty collection, and the debug log
// says why. Only playable levels are kept (see PlayableLevels).
AllLevels LoadLevelCollection(const files::ResourceLoader& resources);

// The levels that pass the level check, in their order; each one left out is named in the debug
// log with its problems, so no level the board cannot build ever reaches it, and the map, which
// offers the collection's levels, never offers it.
AllLevels PlayableLevels(AllLevels levels);

} // namespace teatime
