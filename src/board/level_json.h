#pragma once

// The level collection as JSON, the form the tools print and read:
// {"levels":[{...}]} with each level's members named and ordered as in `LevelSave`, `field`
// and `elements` as arrays indexed [x][y] (outer: columns from the left, inner: rows from the
// bottom), cell types as their integer codes and booleans as JSON booleans.

#include "board/level_records.h"

#include <nlohmann/json.hpp>

#include <string>

namespace teatime {

nlohmann::ordered_json LevelToJson(const LevelSave& level);
nlohmann::ordered_json LevelsToJson(const AllLevels& levels);

// Fill `out` from JSON; on a malformed document returns false and says why in `error`
// (naming the level and member at fault). Every member must be present.
bool LevelFromJson(const nlohmann::ordered_json& json, LevelSave& out, std::string& error);
bool LevelsFromJson(const nlohmann::ordered_json& json, AllLevels& out, std::string& error);

// The text of assets/levels/collection.json, the form the levels are kept in: {"levels":[ and then one
// level a line, each written with a space after every comma and colon, and ]} on a line of its own.
std::string CollectionText(const AllLevels& levels);

} // namespace teatime
