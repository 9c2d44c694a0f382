#include "progress/level_collection.h"

#include "board/level_check.h"
#include "board/level_file.h"
#include "platform/files/atomic_file.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"

namespace teatime {

AllLevels PlayableLevels(AllLevels levels, const LogWriter& log) {
    AllLevels playable;
    playable.levels.reserve(levels.levels.size());
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        LevelSave& level = levels.levels[i];
        const std::vector<std::string> problems = CheckLevel(level);
        if (problems.empty()) {
            playable.levels.push_back(std::move(level));
            continue;
        }
        std::string line = "Levels: level " + std::to_string(i) + " (level_name " +
                           std::to_string(level.level_name) + ") cannot be played and is left out:";
        for (const std::string& problem : problems) {
            line += " " + problem + ";";
        }
        line.pop_back();
        WriteLine(log, line, LogSeverity::warning);
    }
    return playable;
}

AllLevels LoadLevelCollection(const files::ResourceLoader& resources, const LogWriter& log) {
    const auto path = resources.Locate("Levels");
    if (!path) {
        WriteLine(log, "Levels: the level collection resource is missing; no level can be started",
                  LogSeverity::error);
        return {};
    }
    std::string error;
    const auto bytes = files::ReadAll(*path, nrbf::kMaxStreamBytes, &error);
    if (!bytes) {
        WriteLine(log, "Levels: the level collection cannot be read: " + error, LogSeverity::error);
        return {};
    }
    auto levels = DecodeLevels(*bytes);
    if (!levels) {
        WriteLine(log, "Levels: the level collection cannot be decoded: " + levels.error().Describe(),
                  LogSeverity::error);
        return {};
    }
    return PlayableLevels(std::move(levels).value(), log);
}

} // namespace teatime
