#pragma once

// The map progress file ("save.sav" in the data directory): loading with recovery, and saving
// that never leaves the player without a good copy.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "progress/map_records.h"

namespace teatime {

using ProgressLog = std::function<void(std::string_view)>;

// The progress of a player who has never won a level: level 0 open, no coins.
Map FirstRunMap();

// Loads the progress. A missing file is the first run. A file that exists but cannot be decoded
// is never overwritten: it is moved aside as "<file>.corrupt-<UTC time stamp>", then the backup
// "<file>.bak" is loaded and put back in its place; with no usable backup the player starts as on
// a first run. Every such step is written to `log`.
Map LoadMapProgress(const std::filesystem::path& file, const ProgressLog& log,
                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Replaces the file atomically, keeping the previous good copy as "<file>.bak". On failure the old
// file is untouched and `error` says why.
bool SaveMapProgress(const std::filesystem::path& file, const Map& map, std::string* error);

} // namespace teatime
