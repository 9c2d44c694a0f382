#include "progress/level_collection.h"

#include "board/level_check.h"
#include "board/level_file.h"
#include "board/tutorial_check.h"
#include "platform/files/atomic_file.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"

namespace teatime {

AllLevels PlayableLevels(AllLevels levels, const LogWriter& log) {
    AllLevels playable;
    playable.levels.reserve(levels.levels.size());
    // Where each level ends up once the levels before it that cannot be played are left out.
    std::vector<int32_t> kept_at(levels.levels.size(), -1);
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        LevelSave& level = levels.levels[i];
        const std::vector<std::string> problems = CheckLevel(level);
        if (problems.empty()) {
            kept_at[i] = static_cast<int32_t>(playable.levels.size());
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
    // A tutorial follows its level; one whose forced moves cannot be played is left out, and its level
    // is played without it.
    for (size_t t = 0; t < levels.tutorials.size(); ++t) {
        TutorialData& tutorial = levels.tutorials[t];
        if (tutorial.level < 0 || static_cast<size_t>(tutorial.level) >= kept_at.size() ||
            kept_at[static_cast<size_t>(tutorial.level)] < 0 ||
            TutorialOf(levels.tutorials, tutorial.level) != &tutorial) {
            WriteLine(log,
                      "Levels: tutorial " + std::to_string(t) +
                          " is left out: its level is not in the collection, is left out or has an earlier tutorial",
                      LogSeverity::warning);
            continue;
        }
        const int32_t kept = kept_at[static_cast<size_t>(tutorial.level)];
        const std::vector<std::string> problems =
            TutorialProblems(playable.levels[static_cast<size_t>(kept)], tutorial);
        if (!problems.empty()) {
            std::string line = "Levels: the tutorial of level " + std::to_string(tutorial.level) +
                               " cannot be played and is left out:";
            for (const std::string& problem : problems) {
                line += " " + problem + ";";
            }
            line.pop_back();
            WriteLine(log, line, LogSeverity::warning);
            continue;
        }
        tutorial.level = kept;
        playable.tutorials.push_back(std::move(tutorial));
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
