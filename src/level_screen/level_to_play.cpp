#include "level_screen/level_to_play.h"

#include "board/level_check.h"
#include "board/level_json.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace teatime {

namespace {

constexpr const char* kBoosterNames[] = {"cup", "teapot", "cookie"};
// Counts beyond this are no stock a player could have had.
constexpr int64_t kMostBarBoosters = 1'000'000;

nlohmann::ordered_json BarBoostersJson(const BoosterCounts& counts) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const LevelBooster b : kLevelBoosters) {
        json[std::string(LevelBoosterName(b))] = counts[LevelBoosterIndex(b)];
    }
    return json;
}

bool BarBoostersFromJson(const nlohmann::ordered_json& json, BoosterCounts& counts, std::string& error) {
    if (!json.is_object()) {
        error = "\"bar_boosters\" is not an object";
        return false;
    }
    for (const LevelBooster b : kLevelBoosters) {
        const std::string name(LevelBoosterName(b));
        if (!json.contains(name)) {
            continue;
        }
        const auto& count = json[name];
        if (!count.is_number_integer() || count.get<int64_t>() < 0 ||
            count.get<int64_t>() > kMostBarBoosters) {
            error =
                "bar booster \"" + name + "\" is not a count from 0 to " + std::to_string(kMostBarBoosters);
            return false;
        }
        counts[LevelBoosterIndex(b)] = static_cast<int32_t>(count.get<int64_t>());
    }
    return true;
}

} // namespace

nlohmann::ordered_json RecordedLevelHeader(const RecordedLevel& recorded) {
    const LevelBoosters& b = recorded.play.boosters;
    nlohmann::ordered_json header = {
        {"seed", recorded.seed},
        {"level", LevelToJson(recorded.play.level)},
        {"start_boosters",
         {{kBoosterNames[0], b.cup}, {kBoosterNames[1], b.teapot}, {kBoosterNames[2], b.cookie}}},
        {"bar_boosters", BarBoostersJson(recorded.play.bar_boosters)}};
    if (recorded.play.collection_index >= 0) {
        header["collection_index"] = recorded.play.collection_index;
    }
    return header;
}

std::optional<RecordedLevel> RecordedLevelFromHeader(const nlohmann::ordered_json& header,
                                                     std::string& error) {
    const auto seed_given = [&] {
        const auto& seed = header["seed"];
        return seed.is_number_unsigned() || (seed.is_number_integer() && seed.get<int64_t>() >= 0);
    };
    if (!header.is_object() || !header.contains("seed") || !seed_given() || !header.contains("level")) {
        error = "the recording names no level and seed";
        return std::nullopt;
    }
    RecordedLevel recorded;
    recorded.seed = header["seed"].get<uint64_t>();
    std::string why;
    if (!LevelFromJson(header["level"], recorded.play.level, why)) {
        error = "the recorded level cannot be read: " + why;
        return std::nullopt;
    }
    // A level without a goal is still played, to its last step; anything else the board cannot build is
    // refused here rather than played as a board that makes no sense.
    LevelSave probe = recorded.play.level;
    probe.goal_score = std::max(probe.goal_score, 1);
    if (const std::vector<std::string> problems = CheckLevel(probe); !problems.empty()) {
        error = "the recorded level cannot be played: " + problems.front();
        return std::nullopt;
    }
    if (header.contains("start_boosters")) {
        const auto& boosters = header["start_boosters"];
        bool* flags[] = {&recorded.play.boosters.cup, &recorded.play.boosters.teapot,
                         &recorded.play.boosters.cookie};
        if (!boosters.is_object()) {
            error = "\"start_boosters\" is not an object";
            return std::nullopt;
        }
        for (size_t i = 0; i < 3; ++i) {
            if (!boosters.contains(kBoosterNames[i])) {
                continue;
            }
            if (!boosters[kBoosterNames[i]].is_boolean()) {
                error = std::string("start booster \"") + kBoosterNames[i] + "\" is not true or false";
                return std::nullopt;
            }
            *flags[i] = boosters[kBoosterNames[i]].get<bool>();
        }
    }
    if (header.contains("bar_boosters") &&
        !BarBoostersFromJson(header["bar_boosters"], recorded.play.bar_boosters, error)) {
        return std::nullopt;
    }
    if (header.contains("collection_index")) {
        const auto& index = header["collection_index"];
        if (!index.is_number_integer() || index.get<int64_t>() < 0 || index.get<int64_t>() > INT32_MAX) {
            error = "\"collection_index\" is not a place in the collection";
            return std::nullopt;
        }
        recorded.play.collection_index = index.get<int32_t>();
    }
    return recorded;
}

} // namespace teatime
