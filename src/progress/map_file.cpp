#include "progress/map_file.h"

#include "platform/nrbf/graph.h"

namespace teatime {

namespace {

using nrbf::GraphReader;
using nrbf::Object;
using nrbf::Value;

constexpr std::string_view kMapMembers[] = {"datas", "coins"};
constexpr std::string_view kMapDataMembers[] = {"level_num", "stars_count", "score_count", "coins_drop"};
constexpr std::string_view kMapCoinMembers[] = {"count", "x_pos", "y_pos"};

} // namespace

nrbf::Result<Map> MapFromDocument(const nrbf::Document& document) {
    GraphReader graph(document);
    const Object* root = graph.Root("Map");
    std::vector<const Value*> members;
    std::vector<const Object*> datas;
    std::vector<const Object*> coins;
    if (root == nullptr || !graph.Members(*root, kMapMembers, members) ||
        !graph.List(*members[0], "MapData", *root, "datas of Map", datas) ||
        !graph.List(*members[1], "MapCoin", *root, "coins of Map", coins)) {
        return graph.error();
    }
    Map map;
    map.datas.resize(datas.size());
    for (size_t i = 0; i < datas.size(); ++i) {
        const Object& item = *datas[i];
        MapData& data = map.datas[i];
        if (!graph.Members(item, kMapDataMembers, members) ||
            !graph.Int32(*members[0], item, "level_num of MapData", data.level_num) ||
            !graph.Int32(*members[1], item, "stars_count of MapData", data.stars_count) ||
            !graph.Int32(*members[2], item, "score_count of MapData", data.score_count) ||
            !graph.Boolean(*members[3], item, "coins_drop of MapData", data.coins_drop)) {
            return graph.error();
        }
    }
    map.coins.resize(coins.size());
    for (size_t i = 0; i < coins.size(); ++i) {
        const Object& item = *coins[i];
        MapCoin& coin = map.coins[i];
        if (!graph.Members(item, kMapCoinMembers, members) ||
            !graph.Int32(*members[0], item, "count of MapCoin", coin.count) ||
            !graph.Single(*members[1], item, "x_pos of MapCoin", coin.x_pos) ||
            !graph.Single(*members[2], item, "y_pos of MapCoin", coin.y_pos)) {
            return graph.error();
        }
    }
    return map;
}

nrbf::Result<Map> DecodeMap(std::span<const std::byte> bytes) {
    return DecodeMap(bytes, nrbf::ReadOptions{});
}

nrbf::Result<Map> DecodeMap(std::span<const std::byte> bytes, const nrbf::ReadOptions& options) {
    nrbf::Result<nrbf::Document> document = nrbf::Read(bytes, options);
    if (!document) {
        return document.error();
    }
    return MapFromDocument(*document);
}

nrbf::Document MapToDocument(const Map& map, const StreamWriteOptions& options) {
    using nrbf::BinaryType;
    using nrbf::MemberType;
    using nrbf::PrimitiveType;

    nrbf::GraphBuilder builder(options.class_library);
    nrbf::Document& doc = builder.doc();
    const MemberType int32{BinaryType::Primitive, PrimitiveType::Int32, {}, nrbf::kSystemLibrary};
    const MemberType boolean{BinaryType::Primitive, PrimitiveType::Boolean, {}, nrbf::kSystemLibrary};
    const MemberType single{BinaryType::Primitive, PrimitiveType::Single, {}, nrbf::kSystemLibrary};

    uint32_t map_class =
        builder.Class("Map", {"datas", "coins"},
                      {MemberType{BinaryType::SystemClass, {}, builder.ListName("MapData"), {}},
                       MemberType{BinaryType::SystemClass, {}, builder.ListName("MapCoin"), {}}});
    uint32_t data_class = builder.Class("MapData", {std::begin(kMapDataMembers), std::end(kMapDataMembers)},
                                        {int32, int32, int32, boolean});
    uint32_t coin_class = builder.Class("MapCoin", {std::begin(kMapCoinMembers), std::end(kMapCoinMembers)},
                                        {int32, single, single});

    int32_t datas_id = builder.NextId();
    int32_t coins_id = builder.NextId();
    doc.values.push_back(Value::Reference(datas_id));
    doc.values.push_back(Value::Reference(coins_id));
    doc.AddClassObject(doc.root_id, map_class, 2);

    std::vector<int32_t> data_ids;
    for (const MapData& data : map.datas) {
        data_ids.push_back(builder.NextId());
        doc.values.push_back(Value::Int32(data.level_num));
        doc.values.push_back(Value::Int32(data.stars_count));
        doc.values.push_back(Value::Int32(data.score_count));
        doc.values.push_back(Value::Boolean(data.coins_drop));
        doc.AddClassObject(data_ids.back(), data_class, 4);
    }
    std::vector<int32_t> coin_ids;
    for (const MapCoin& coin : map.coins) {
        coin_ids.push_back(builder.NextId());
        doc.values.push_back(Value::Int32(coin.count));
        doc.values.push_back(Value::Single(coin.x_pos));
        doc.values.push_back(Value::Single(coin.y_pos));
        doc.AddClassObject(coin_ids.back(), coin_class, 3);
    }
    builder.AddList(datas_id, "MapData", data_ids);
    builder.AddList(coins_id, "MapCoin", coin_ids);
    return builder.Take();
}

std::vector<std::byte> EncodeMap(const Map& map, const StreamWriteOptions& options) {
    return nrbf::Write(MapToDocument(map, options));
}

} // namespace teatime
