#include "progress/level_collection.h"

#include "board/level_file.h"
#include "platform/files/resource_loader.h"
#include "platform/log/debug_log.h"

namespace teatime {

AllLevels LoadLevelCollection(const files::ResourceLoader& resources) {
    const auto bytes = resources.Load("Levels");
    if (!bytes) {
        Log("Levels: the level collection resource is missing; no level can be started");
        return {};
    }
    auto levels = DecodeLevels(*bytes);
    if (!levels) {
        Log("Levels: the level collection cannot be decoded: " + levels.error().Describe());
        return {};
    }
    return std::move(levels).value();
}

} // namespace teatime
