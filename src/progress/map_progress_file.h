#pragma once

// The map progress file ("save.sav" in the data directory): loading with recovery, and saving
// that never leaves the player without a good copy.

#include <filesystem>
#include <string>

#include "platform/log/debug_log.h"
#include "progress/map_records.h"

namespace teatime {

// The progress of a player who has never won a level: level 0 open, no coins.
Map FirstRunMap();

// Loads the progress. A missing file is the first run. A file that exists but cannot be decoded
// is never overwritten: it is moved aside as "<file>.corrupt-<time stamp>", then the backup
// "<file>.bak" is loaded and put back in its place; with no usable backup the player starts as on
// a first run. What happened is logged with `log` (standard error when it is empty).
Map LoadMapProgress(const std::filesystem::path& file, const LogWriter& log = {});

// Replaces the file atomically, keeping the previous good copy as "<file>.bak". On failure the old
// file is untouched and `error` says why.
bool SaveMapProgress(const std::filesystem::path& file, const Map& map, std::string* error);

} // namespace teatime
