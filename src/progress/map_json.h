#pragma once

// The map progress as JSON:
// {"datas":[{"level_num":0,"stars_count":0,"score_count":0,"coins_drop":false}],
//  "coins":[{"count":15,"x_pos":1.5,"y_pos":-2.25}]}
// Coin positions print in the shortest form that reads back as the same 32-bit float.

#include "progress/map_records.h"

#include <nlohmann/json.hpp>

#include <string>

namespace teatime {

nlohmann::ordered_json MapToJson(const Map& map);
bool MapFromJson(const nlohmann::ordered_json& json, Map& out, std::string& error);

} // namespace teatime
