#include "progress/level_collection.h"

#include "board/level_file.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"

namespace teatime {

AllLevels LoadLevelCollection(const files::ResourceLoader& resources, const LogWriter& log) {
    const auto bytes = resources.Load("Levels");
    if (!bytes) {
        WriteLine(log, "Levels: the level collection resource is missing; no level can be started");
        return {};
    }
    auto levels = DecodeLevels(*bytes);
    if (!levels) {
        WriteLine(log, "Levels: the level collection cannot be decoded: " + levels.error().Describe());
        return {};
    }
    return std::move(levels).value();
}

} // namespace teatime
