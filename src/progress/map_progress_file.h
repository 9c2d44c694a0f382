#pragma once

// The map progress file ("save.sav" in the data directory): loading with recovery, and saving
// that never leaves the player without a good copy.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/durable_file.h"
#include "progress/map_records.h"

namespace teatime {

// The progress of a player who has never won a level: level 0 open, no coins.
Map FirstRunMap();

// The largest progress file read: a 10,000-level map is about 300 KB.
inline constexpr std::size_t kMaxMapFileBytes = std::size_t{1} << 20;

// Why a decoded progress cannot be the player's, or nothing when it can: no level open, level
// numbers that do not increase or lie beyond the collection (`level_count` levels; the frontier
// after its last level is level `level_count`; 0 means the collection is not known), stars outside
// 0 to 3, a negative score, or a map coin worth nothing.
std::optional<std::string> CheckMap(const Map& map, int32_t level_count);

// The player's progress file, opened and written as a durable file (platform/files/durable_file.h):
// a missing file is the first run; a damaged one (undecodable, with bytes after its end, or failing
// CheckMap) is never written over, it is kept aside as "<file>.corrupt-<time stamp>" once its good
// backup "<file>.bak" is back in its place; with no good copy the player starts as on a first run.
// What happened is logged with `log` (standard error when it is empty).
class MapProgressFile {
  public:
    explicit MapProgressFile(std::filesystem::path file, int32_t level_count = 0, LogWriter log = {},
                             files::CallHook hook = {});

    Map Load();
    // Replaces the file atomically, keeping the previous good copy as "<file>.bak". On failure the
    // old file is untouched and `error` says why.
    bool Save(const Map& map, std::string* error);

    // How the last Load found the file, and the damaged copies it kept aside.
    files::DurableOrigin origin() const { return origin_; }
    const std::vector<std::filesystem::path>& set_aside() const { return set_aside_; }

  private:
    LogWriter log_;
    files::DurableFile file_;
    files::DurableOrigin origin_ = files::DurableOrigin::fresh;
    std::vector<std::filesystem::path> set_aside_;
};

// One load or save with a file object of its own, for tools and tests.
Map LoadMapProgress(const std::filesystem::path& file, int32_t level_count = 0, const LogWriter& log = {});
bool SaveMapProgress(const std::filesystem::path& file, const Map& map, std::string* error);

} // namespace teatime
