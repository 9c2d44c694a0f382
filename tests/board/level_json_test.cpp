#include "board/level_json.h"
#include "board/level_file.h"

#include <gtest/gtest.h>

namespace teatime {
namespace {

using Json = nlohmann::ordered_json;

LevelSave SmallLevel() {
    LevelSave level;
    level.level_name = 7;
    level.hard_level = true;
    level.field = Grid2D<CellType>(3, 2);
    level.elements = Grid2D<int32_t>(3, 2);
    level.field.at(2, 0) = CellType::blot;
    level.field.at(0, 1) = CellType::wood_ice;
    level.elements.at(1, 1) = element_code::apple;
    level.max_types = 4;
    level.goal_red = 12;
    level.steps = 0;
    level.three_star_score = -5;
    return level;
}

TEST(LevelJson, FieldAndElementsAreColumnsOfRowsFromTheBottom) {
    Json json = LevelToJson(SmallLevel());
    EXPECT_EQ(json["field"].dump(), "[[0,4],[0,0],[6,0]]");
    EXPECT_EQ(json["elements"].dump(), "[[0,0],[0,103],[0,0]]");
    EXPECT_EQ(json["hard_level"], true);

    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    const std::vector<std::string> order = {
        "level_name",  "hard_level",     "field",          "elements",        "max_types",
        "goal_score",  "goal_ices",      "goal_cherrys",   "goal_apples",     "goal_pink",
        "goal_violet", "goal_red",       "goal_orange",    "goal_cyan",       "goal_blue",
        "steps",       "one_star_score", "two_star_score", "three_star_score"};
    EXPECT_EQ(keys, order);
}

TEST(LevelJson, CollectionRoundTrips) {
    AllLevels levels;
    levels.levels = {SmallLevel(), LevelSave{}};
    AllLevels back;
    std::string error;
    ASSERT_TRUE(LevelsFromJson(Json::parse(LevelsToJson(levels).dump()), back, error)) << error;
    EXPECT_EQ(back, levels);
}

// The tutorials travel with the collection in both forms; a collection without any is written as before.
TEST(LevelJson, TutorialsRoundTripInJsonAndInTheCollectionFile) {
    AllLevels levels;
    levels.levels = {SmallLevel(), SmallLevel()};
    EXPECT_FALSE(LevelsToJson(levels).contains("tutorials"));
    const std::vector<std::byte> plain = EncodeLevels(levels);
    levels.tutorials = {{1, {{{0, 1}, {1, 1}, {{2, 1}, {2, 0}}}, {{2, 0}, {2, 1}, {}}}}, {0, {}}};
    AllLevels back;
    std::string error;
    ASSERT_TRUE(LevelsFromJson(Json::parse(LevelsToJson(levels).dump()), back, error)) << error;
    EXPECT_EQ(back, levels);
    const nrbf::Result<AllLevels> decoded = DecodeLevels(EncodeLevels(levels));
    ASSERT_TRUE(decoded.ok()) << decoded.error().Describe();
    EXPECT_EQ(*decoded, levels);
    const nrbf::Result<AllLevels> old = DecodeLevels(plain);
    ASSERT_TRUE(old.ok());
    EXPECT_TRUE(old->tutorials.empty());

    Json bad = LevelsToJson(levels);
    bad["tutorials"][0]["moves"][0]["second_element"] = Json::array({1});
    EXPECT_FALSE(LevelsFromJson(bad, back, error));
    EXPECT_EQ(error, "tutorial 0: move 0: second_element is not a cell [x, y]");
}

TEST(LevelJson, MalformedLevelsAreRefusedWithTheLevelAndMemberNamed) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no levels array", [](Json& j) { j = Json::object(); }, "no \"levels\" array"},
        {"missing member", [](Json& j) { j["levels"][1].erase("goal_blue"); },
         "level 1: has no member \"goal_blue\""},
        {"ragged board", [](Json& j) { j["levels"][0]["field"][1] = {0}; },
         "level 0: field: column 1 is not an array of 2 cells"},
        {"cell out of range", [](Json& j) { j["levels"][0]["elements"][0][1] = 4294967296LL; },
         "level 0: elements: cell [0][1] is not a 32-bit integer"},
        {"fractional count", [](Json& j) { j["levels"][0]["steps"] = 2.5; }, "steps is not a 32-bit integer"},
        {"number for a boolean", [](Json& j) { j["levels"][0]["hard_level"] = 1; },
         "hard_level is not a boolean"},
        {"level not an object", [](Json& j) { j["levels"][0] = 3; }, "level 0: is not an object"},
    };
    AllLevels levels;
    levels.levels = {SmallLevel(), SmallLevel()};
    for (const Case& c : cases) {
        Json json = LevelsToJson(levels);
        c.change(json);
        AllLevels out;
        std::string error;
        EXPECT_FALSE(LevelsFromJson(json, out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

} // namespace
} // namespace teatime
