#include "progress/map_progress_file.h"

#include <optional>

#include "platform/files/file_system.h"
#include "platform/log/debug_log.h"
#include "progress/map_file.h"

namespace teatime {
namespace {

namespace fs = std::filesystem;

// Decodes one copy; the reason for a refusal goes into `why`.
std::optional<Map> Decode(const fs::path& file, std::string& why) {
    // Read with the stream size limit, so an oversized file is refused before it fills memory.
    auto decoded = ReadMapFile(file);
    if (!decoded) {
        why = decoded.error().Describe();
        return std::nullopt;
    }
    // Every screen relies on level 0 being open; a stream without it is not a progress file.
    if (decoded->datas.empty()) {
        why = "no level is open";
        return std::nullopt;
    }
    return std::move(decoded).value();
}

void SetAside(const fs::path& file, const LogWriter& log) {
    std::string error;
    if (const auto moved = files::MoveAside(file, &error)) {
        WriteLine(log, "Map progress: kept the damaged " + file.filename().string() + " as " +
                           moved->filename().string());
    } else {
        WriteLine(log, "Map progress: " + error);
    }
}

} // namespace

Map FirstRunMap() {
    Map map;
    map.datas.push_back(MapData{});
    return map;
}

Map LoadMapProgress(const fs::path& file, const LogWriter& log) {
    if (!files::Exists(file)) {
        return FirstRunMap();
    }
    std::string why;
    if (auto map = Decode(file, why)) {
        return std::move(*map);
    }
    WriteLine(log, "Map progress: " + file.string() + " cannot be decoded: " + why);
    SetAside(file, log);

    fs::path backup = file;
    backup += ".bak";
    if (files::Exists(backup)) {
        if (auto map = Decode(backup, why)) {
            // Put the good copy back at once, so a run that ends before its next save still finds it.
            std::string error;
            if (SaveMapProgress(file, *map, &error)) {
                WriteLine(log, "Map progress: restored from " + backup.filename().string());
            } else {
                WriteLine(log, "Map progress: loaded " + backup.filename().string() +
                                   " but cannot put it back: " + error);
            }
            return std::move(*map);
        }
        WriteLine(log, "Map progress: the backup cannot be decoded either: " + why);
        SetAside(backup, log);
    }
    WriteLine(log, "Map progress: starting again from the first level");
    return FirstRunMap();
}

bool SaveMapProgress(const fs::path& file, const Map& map, std::string* error) {
    return WriteMapFile(file, map, error);
}

} // namespace teatime
