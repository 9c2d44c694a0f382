#include "progress/map_progress_file.h"

#include <ctime>
#include <optional>
#include <system_error>

#include "platform/files/atomic_file.h"
#include "progress/map_file.h"

namespace teatime {
namespace {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

std::string CompactUtc(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Decodes one copy; the reason for a refusal goes into `why`.
std::optional<Map> Decode(const fs::path& file, std::string& why) {
    const auto bytes = files::ReadAll(file);
    if (!bytes) {
        why = "cannot be read";
        return std::nullopt;
    }
    auto decoded = DecodeMap(*bytes);
    if (!decoded) {
        why = decoded.error().Describe();
        return std::nullopt;
    }
    // Every screen relies on level 0 being open; a stream without it is not a progress file.
    if (decoded->datas.empty()) {
        why = "holds no open level";
        return std::nullopt;
    }
    return std::move(decoded).value();
}

// Moves a bad copy out of the way under a name no later save will touch.
void MoveAside(const fs::path& file, std::chrono::system_clock::time_point now, const ProgressLog& log) {
    const std::string stamp = CompactUtc(now);
    fs::path target = WithSuffix(file, ".corrupt-" + stamp);
    for (int n = 1; fs::exists(target); ++n) {
        target = WithSuffix(file, ".corrupt-" + stamp + "-" + std::to_string(n));
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        log("Map progress: cannot move " + file.string() + " aside: " + ec.message());
    } else {
        log("Map progress: moved " + file.string() + " aside as " + target.filename().string());
    }
}

} // namespace

Map FirstRunMap() {
    Map map;
    map.datas.push_back(MapData{});
    return map;
}

Map LoadMapProgress(const fs::path& file, const ProgressLog& log, std::chrono::system_clock::time_point now) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return FirstRunMap();
    }
    std::string why;
    if (auto map = Decode(file, why)) {
        return std::move(*map);
    }
    log("Map progress: " + file.string() + " cannot be decoded (" + why + ")");
    MoveAside(file, now, log);

    const fs::path backup = WithSuffix(file, ".bak");
    if (fs::exists(backup, ec)) {
        if (auto map = Decode(backup, why)) {
            // Put the good copy back at once, so a run that ends before the next save still finds it.
            std::string error;
            if (!SaveMapProgress(file, *map, &error)) {
                log("Map progress: cannot restore the backup: " + error);
            }
            log("Map progress: restored from " + backup.filename().string());
            return std::move(*map);
        }
        log("Map progress: the backup cannot be decoded either (" + why + ")");
        MoveAside(backup, now, log);
    }
    log("Map progress: starting from the first level");
    return FirstRunMap();
}

bool SaveMapProgress(const fs::path& file, const Map& map, std::string* error) {
    const auto bytes = EncodeMap(map);
    return files::AtomicReplace(file, bytes, true, error);
}

} // namespace teatime
