#include "progress/map_progress_file.h"

#include "platform/log/debug_log.h"
#include "progress/map_file.h"

namespace teatime {
namespace {

namespace fs = std::filesystem;

nrbf::Result<Map> DecodeWhole(std::span<const std::byte> bytes) {
    return DecodeMap(bytes, nrbf::ReadOptions{.trailing_bytes = false});
}

files::DurableFileOptions Options(int32_t level_count, LogWriter log, files::CallHook hook) {
    files::DurableFileOptions options;
    options.what = "Map progress";
    options.max_bytes = kMaxMapFileBytes;
    options.check = [level_count](std::span<const std::byte> bytes) -> std::optional<std::string> {
        auto map = DecodeWhole(bytes);
        if (!map) {
            return map.error().Describe();
        }
        return CheckMap(*map, level_count);
    };
    options.hook = std::move(hook);
    options.log = std::move(log);
    return options;
}

} // namespace

Map FirstRunMap() {
    Map map;
    map.datas.push_back(MapData{});
    return map;
}

std::optional<std::string> CheckMap(const Map& map, int32_t level_count) {
    // Every screen relies on level 0 being open; a stream without it is not a progress file.
    if (map.datas.empty()) {
        return "no level is open";
    }
    int64_t previous = -1;
    for (size_t i = 0; i < map.datas.size(); ++i) {
        const MapData& data = map.datas[i];
        const std::string where = "entry " + std::to_string(i) + ": ";
        if (data.level_num <= previous) {
            return where + "level " + std::to_string(data.level_num) + " comes after level " +
                   std::to_string(previous);
        }
        if (level_count > 0 && data.level_num > level_count) {
            return where + "level " + std::to_string(data.level_num) + " is beyond the collection's " +
                   std::to_string(level_count) + " levels";
        }
        if (data.stars_count < 0 || data.stars_count > 3) {
            return where + std::to_string(data.stars_count) + " stars";
        }
        if (data.score_count < 0) {
            return where + "a score of " + std::to_string(data.score_count);
        }
        previous = data.level_num;
    }
    for (size_t i = 0; i < map.coins.size(); ++i) {
        if (map.coins[i].count <= 0) {
            return "coin " + std::to_string(i) + " is worth " + std::to_string(map.coins[i].count);
        }
    }
    return std::nullopt;
}

MapProgressFile::MapProgressFile(fs::path file, int32_t level_count, LogWriter log, files::CallHook hook)
    : log_(log), file_(std::move(file), Options(level_count, std::move(log), std::move(hook))) {}

Map MapProgressFile::Load() {
    files::DurableLoad loaded = file_.Load();
    origin_ = loaded.origin;
    set_aside_ = std::move(loaded.kept);
    switch (loaded.origin) {
    case files::DurableOrigin::fresh:
        return FirstRunMap();
    case files::DurableOrigin::lost:
        WriteLine(log_, "Map progress: starting again from the first level", LogSeverity::warning);
        return FirstRunMap();
    case files::DurableOrigin::file:
    case files::DurableOrigin::backup:
        break;
    }
    return std::move(DecodeWhole(loaded.bytes)).value();
}

bool MapProgressFile::Save(const Map& map, std::string* error) {
    return file_.Save(EncodeMap(map), error);
}

Map LoadMapProgress(const fs::path& file, int32_t level_count, const LogWriter& log) {
    return MapProgressFile(file, level_count, log).Load();
}

bool SaveMapProgress(const fs::path& file, const Map& map, std::string* error) {
    return MapProgressFile(file).Save(map, error);
}

} // namespace teatime
