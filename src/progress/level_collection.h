#pragma once

// The level collection the game ships with: the "Levels" resource.

#include "board/level_records.h"
#include "platform/log/debug_log.h"

namespace teatime {

namespace files {
class ResourceLoader;
}

// Reads and decodes the "Levels" resource, refusing a file above the stream size limit before it is
// read. A missing, oversized or undecodable resource gives an empty collection, and `log` says why
// (standard error when it is empty). Only playable levels are kept (see PlayableLevels).
AllLevels LoadLevelCollection(const files::ResourceLoader& resources, const LogWriter& log = {});

// The levels that pass the level check, in their order; each one left out is named in `log` with
// its problems, so no level the board cannot build ever reaches it, and the map, which
// offers the collection's levels, never offers it.
AllLevels PlayableLevels(AllLevels levels, const LogWriter& log = {});

} // namespace teatime
