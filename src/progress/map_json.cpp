#include "progress/map_json.h"
#include "platform/files/json_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace teatime {

namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so 0.1f prints as 0.1 and not as
// the double nearest to it.
Json FloatToJson(float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinities or NaN; a coin there is off every map anyway.
        return nullptr;
    }
    char text[32];
    auto result = std::to_chars(text, text + sizeof(text), value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

bool Float(const Json& json, float& out) {
    if (!json.is_number()) {
        return false;
    }
    // Decimals up to half a step above the largest float still round to it.
    constexpr double kRoundsToLargestFloat = 0x1.ffffffp127;
    double v = json.get<double>();
    if (!(std::fabs(v) < kRoundsToLargestFloat)) {
        return false;
    }
    out = std::fabs(v) > std::numeric_limits<float>::max()
              ? std::copysign(std::numeric_limits<float>::max(), v)
              : static_cast<float>(v);
    return true;
}

bool Field(const Json& json, const char* name, int32_t& out, std::string& error) {
    auto it = json.find(name);
    if (it == json.end() || !ReadInt32(*it, out)) {
        error = std::string(name) + " is missing or not a 32-bit integer";
        return false;
    }
    return true;
}

} // namespace

Json MapToJson(const Map& map) {
    Json datas = Json::array();
    for (const MapData& data : map.datas) {
        Json entry;
        entry["level_num"] = data.level_num;
        entry["stars_count"] = data.stars_count;
        entry["score_count"] = data.score_count;
        entry["coins_drop"] = data.coins_drop;
        datas.push_back(std::move(entry));
    }
    Json coins = Json::array();
    for (const MapCoin& coin : map.coins) {
        Json entry;
        entry["count"] = coin.count;
        entry["x_pos"] = FloatToJson(coin.x_pos);
        entry["y_pos"] = FloatToJson(coin.y_pos);
        coins.push_back(std::move(entry));
    }
    Json json;
    json["datas"] = std::move(datas);
    json["coins"] = std::move(coins);
    return json;
}

bool MapFromJson(const Json& json, Map& out, std::string& error) {
    auto datas = json.is_object() ? json.find("datas") : json.end();
    auto coins = json.is_object() ? json.find("coins") : json.end();
    if (datas == json.end() || !datas->is_array() || coins == json.end() || !coins->is_array()) {
        error = "the document needs a \"datas\" and a \"coins\" array";
        return false;
    }
    Map map;
    for (size_t i = 0; i < datas->size(); ++i) {
        const Json& entry = (*datas)[i];
        MapData data;
        error.clear();
        auto drop = entry.is_object() ? entry.find("coins_drop") : entry.end();
        if (!entry.is_object() || !Field(entry, "level_num", data.level_num, error) ||
            !Field(entry, "stars_count", data.stars_count, error) ||
            !Field(entry, "score_count", data.score_count, error) || drop == entry.end() ||
            !drop->is_boolean()) {
            if (error.empty() || !entry.is_object()) {
                error = "not an object with level_num, stars_count, score_count and a boolean coins_drop";
            }
            error = "datas " + std::to_string(i) + ": " + error;
            return false;
        }
        data.coins_drop = drop->get<bool>();
        map.datas.push_back(data);
    }
    for (size_t i = 0; i < coins->size(); ++i) {
        const Json& entry = (*coins)[i];
        MapCoin coin;
        auto x = entry.is_object() ? entry.find("x_pos") : entry.end();
        auto y = entry.is_object() ? entry.find("y_pos") : entry.end();
        if (!entry.is_object() || !Field(entry, "count", coin.count, error) || x == entry.end() ||
            !Float(*x, coin.x_pos) || y == entry.end() || !Float(*y, coin.y_pos)) {
            error = "coins " + std::to_string(i) + ": not an object with count and finite x_pos and y_pos";
            return false;
        }
        map.coins.push_back(coin);
    }
    out = std::move(map);
    return true;
}

} // namespace teatime
