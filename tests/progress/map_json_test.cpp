#include "progress/map_json.h"

#include <gtest/gtest.h>

namespace teatime {
namespace {

using Json = nlohmann::ordered_json;

TEST(MapJson, PrintsTheDocumentedShapeAndShortFloats) {
    Map map;
    map.datas = {{0, 0, 0, false}};
    map.coins = {{15, 1.5f, -2.25f}, {3, 0.1f, 1e-3f}};
    EXPECT_EQ(MapToJson(map).dump(),
              "{\"datas\":[{\"level_num\":0,\"stars_count\":0,\"score_count\":0,\"coins_drop\":false}],"
              "\"coins\":[{\"count\":15,\"x_pos\":1.5,\"y_pos\":-2.25},{\"count\":3,\"x_pos\":0.1,\"y_pos\":"
              "0.001}]}");
}

TEST(MapJson, RoundTripsEveryFloatExactly) {
    Map map;
    map.datas = {{0, 3, 100, false}, {1, 0, 0, true}};
    for (float v : {0.1f, -7.3f, 1e-38f, 3.4028235e38f, 123456.789f, -0.0f}) {
        map.coins.push_back({1, v, -v});
    }
    Map back;
    std::string error;
    ASSERT_TRUE(MapFromJson(Json::parse(MapToJson(map).dump()), back, error)) << error;
    EXPECT_EQ(back, map);
}

TEST(MapJson, MalformedProgressIsRefused) {
    const char* cases[] = {
        R"({"datas":[]})",
        R"({"datas":[{"level_num":0,"stars_count":0,"score_count":0}],"coins":[]})",
        R"({"datas":[{"level_num":"0","stars_count":0,"score_count":0,"coins_drop":false}],"coins":[]})",
        R"({"datas":[],"coins":[{"count":1,"x_pos":1e300,"y_pos":0}]})",
        R"({"datas":[],"coins":[{"count":1,"x_pos":null,"y_pos":0}]})",
    };
    for (const char* text : cases) {
        Map out;
        std::string error;
        EXPECT_FALSE(MapFromJson(Json::parse(text), out, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
} // namespace teatime
