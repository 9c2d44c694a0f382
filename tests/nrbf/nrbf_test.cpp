#include "board/level_file.h"
#include "nrbf/stream_bytes.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/nrbf.h"
#include "progress/map_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace teatime {
namespace {

using nrbf::testing::StreamBytes;

LevelSave MakeLevel(int32_t name, int32_t width, int32_t height) {
    LevelSave level;
    level.level_name = name;
    level.hard_level = name % 2 == 1;
    level.field = Grid2D<CellType>(width, height);
    level.elements = Grid2D<int32_t>(width, height);
    const int32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 99, 100, 101, 102, 103};
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            level.field.at(x, y) = static_cast<CellType>((x * 3 + y + name) % 7);
            level.elements.at(x, y) = codes[(x * 5 + y * 2 + name) % 12];
        }
    }
    level.max_types = 5;
    level.goal_score = 4000;
    level.goal_ices = 1;
    level.goal_cherrys = 2;
    level.goal_apples = 3;
    level.goal_pink = 4;
    level.goal_violet = 5;
    level.goal_red = 6;
    level.goal_orange = 7;
    level.goal_cyan = 8;
    level.goal_blue = 9;
    level.steps = 0;
    level.one_star_score = 100;
    level.two_star_score = -200;
    level.three_star_score = 2147483647;
    return level;
}

// A map progress stream as no serializer of ours writes it: the objects are out of order, with
// forward and backward references, one entry of `datas` shared twice, spare null slots in both
// lists (a short and a long null run), namespaced class names and a foreign library name.
StreamBytes ScrambledMapStream() {
    StreamBytes s;
    s.Header(1).Library(
        2, "Some.Other.Library, Version=3.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef");
    // The list of MapData, before the root that holds it, pointing ahead to its items.
    s.U8(4).I32(3).Str("System.Collections.Generic.List`1[[MapData, Some.Other.Library]]").I32(3);
    s.Str("_items").Str("_size").Str("_version").U8(4).U8(0).U8(0).Str("MapData[]").I32(2).U8(8).U8(8);
    s.Reference(5).I32(3).I32(7);
    // One MapData at the top level.
    s.U8(5)
        .I32(7)
        .Str("MapData")
        .I32(4)
        .Str("level_num")
        .Str("stars_count")
        .Str("score_count")
        .Str("coins_drop");
    s.U8(0).U8(0).U8(0).U8(0).U8(8).U8(8).U8(8).U8(1).I32(2);
    s.I32(0).I32(3).I32(1500).U8(0);
    // Its array: the object above, one defined further on, the first again, then spare slots.
    s.U8(7).I32(5).U8(0).I32(1).I32(6).U8(4).Str("MapData").I32(2);
    s.Reference(7).Reference(9).Reference(7).U8(13).U8(3);
    // The root, referring back to one list and ahead to the other.
    s.U8(5).I32(1).Str("Map").I32(2).Str("datas").Str("coins").U8(3).U8(3);
    s.Str("System.Collections.Generic.List`1[[MapData, Some.Other.Library]]");
    s.Str("System.Collections.Generic.List`1[[MapCoin, Some.Other.Library]]").I32(2);
    s.Reference(3).Reference(4);
    // The second MapData, reusing the first one's layout.
    s.U8(1).I32(9).I32(7).I32(1).I32(2).I32(900).U8(1);
    s.U8(4).I32(4).Str("System.Collections.Generic.List`1[[MapCoin, Some.Other.Library]]").I32(3);
    s.Str("_items").Str("_size").Str("_version").U8(4).U8(0).U8(0).Str("MapCoin[]").I32(2).U8(8).U8(8);
    s.Reference(6).I32(1).I32(1);
    // A coin written inside its array, under a namespaced class name, then a long run of nulls.
    s.U8(7).I32(6).U8(0).I32(1).I32(301).U8(4).Str("Teatime.MapCoin").I32(2);
    s.U8(5).I32(8).Str("Teatime.MapCoin").I32(3).Str("count").Str("x_pos").Str("y_pos");
    s.U8(0).U8(0).U8(0).U8(8).U8(11).U8(11).I32(2).I32(15).F32(1.5f).F32(-2.25f);
    s.U8(14).I32(300);
    s.End();
    return s;
}

Map ScrambledMap() {
    Map map;
    map.datas = {{0, 3, 1500, false}, {1, 2, 900, true}, {0, 3, 1500, false}};
    map.coins = {{15, 1.5f, -2.25f}};
    return map;
}

TEST(LevelFile, RoundTripKeepsEveryMemberAndTheBoardOrientation) {
    AllLevels levels;
    levels.levels = {MakeLevel(1, 3, 5), MakeLevel(2, 7, 2), MakeLevel(3, 9, 9), MakeLevel(4, 0, 0)};
    auto decoded = DecodeLevels(EncodeLevels(levels));
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_EQ(*decoded, levels);
    EXPECT_EQ(decoded->levels[1].field.width, 7);
    EXPECT_EQ(decoded->levels[1].field.height, 2);

    // A round trip alone cannot see a board stored transposed: look at the stream's own array.
    auto document = nrbf::Read(EncodeLevels(levels));
    ASSERT_TRUE(document);
    const nrbf::Object* elements = nullptr;
    for (const nrbf::Object& object : document->objects) {
        if (object.kind == nrbf::Object::Kind::array && document->ArrayOf(object).lengths.size() == 2 &&
            document->ArrayOf(object).element.kind == nrbf::BinaryType::Primitive && elements == nullptr) {
            elements = &object;
        }
    }
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(document->ArrayOf(*elements).lengths, (std::vector<int32_t>{3, 5}));
    std::span<const nrbf::Value> cells = document->ValuesOf(*elements);
    for (int32_t x = 0; x < 3; ++x) {
        for (int32_t y = 0; y < 5; ++y) {
            EXPECT_EQ(cells[static_cast<size_t>(x * 5 + y)].as_int32(), levels.levels[0].elements.at(x, y));
        }
    }
}

TEST(LevelFile, StreamedEncodingIsTheGenericWritersGraphByteForByte) {
    AllLevels mixed;
    mixed.levels = {MakeLevel(1, 0, 0), MakeLevel(2, 3, 5), MakeLevel(3, 7, 2)};
    mixed.levels[2].elements = Grid2D<int32_t>(2, 7, 5); // sizes that differ are stored as they are
    AllLevels single;
    single.levels = {MakeLevel(9, 9, 9)};
    for (const AllLevels& levels : {AllLevels{}, single, mixed}) {
        StreamWriteOptions options;
        options.class_library = "Other, Version=1.0.0.0";
        EXPECT_EQ(EncodeLevels(levels, options), nrbf::Write(LevelsToDocument(levels, options)))
            << levels.levels.size() << " levels";
    }
}

TEST(LevelFile, FilesAreReplacedWithABackupAndReadBack) {
    char pattern[] = "/tmp/teatime-level-file-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::path path = dir / "Levels.bytes";
    AllLevels first;
    first.levels = {MakeLevel(1, 2, 2)};
    AllLevels second;
    second.levels = {MakeLevel(2, 3, 3), MakeLevel(3, 1, 4)};
    std::string error;
    ASSERT_TRUE(WriteLevelsFile(path, first, &error)) << error;
    ASSERT_TRUE(WriteLevelsFile(path, second, &error)) << error;
    auto current = ReadLevelsFile(path);
    auto backup = ReadLevelsFile(path.string() + ".bak");
    ASSERT_TRUE(current) << current.error().Describe();
    ASSERT_TRUE(backup) << backup.error().Describe();
    EXPECT_EQ(*current, second);
    EXPECT_EQ(*backup, first);

    auto missing = ReadLevelsFile(dir / "missing.bytes");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("cannot read"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(LevelFile, EmptyCollectionRoundTrips) {
    auto decoded = DecodeLevels(EncodeLevels(AllLevels{}));
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_TRUE(decoded->levels.empty());
}

TEST(LevelFile, WritesTheConfiguredClassLibraryAndReadsAnyOther) {
    AllLevels levels;
    levels.levels = {MakeLevel(5, 2, 3)};
    StreamWriteOptions options;
    options.class_library = "Teatime.Levels, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    auto bytes = EncodeLevels(levels, options);
    auto document = nrbf::Read(bytes);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->libraries.size(), 1u);
    EXPECT_EQ(document->libraries[0].name, options.class_library);
    auto decoded = DecodeLevels(bytes);
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_EQ(*decoded, levels);

    auto defaults = nrbf::Read(EncodeLevels(levels));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->libraries[0].name, kDefaultClassLibrary);
}

TEST(LevelFile, SpareCapacitySharedLevelsAndNullRunsReadAsExactlySize) {
    // Rebuild the list's `_items` with the second level referred to twice and 300 spare slots.
    AllLevels levels;
    levels.levels = {MakeLevel(1, 2, 2), MakeLevel(2, 3, 1)};
    nrbf::Document doc = LevelsToDocument(levels);
    nrbf::Document grown;
    grown.root_id = doc.root_id;
    grown.libraries = doc.libraries;
    grown.classes = doc.classes;
    for (const nrbf::Object& object : doc.objects) {
        std::span<const nrbf::Value> values = doc.ValuesOf(object);
        std::vector<nrbf::Value> copy(values.begin(), values.end());
        bool items = object.kind == nrbf::Object::Kind::array && doc.ArrayOf(object).lengths.size() == 1;
        if (items) {
            copy = {values[0], values[1], values[1]};
            copy.resize(303, nrbf::Value::Null());
        }
        bool list = object.kind == nrbf::Object::Kind::class_object &&
                    doc.ClassOf(object).name.starts_with(nrbf::kGenericListPrefix);
        if (list) {
            copy[1] = nrbf::Value::Int32(3);
        }
        grown.values.insert(grown.values.end(), copy.begin(), copy.end());
        if (object.kind == nrbf::Object::Kind::array) {
            nrbf::ArrayInfo info = doc.ArrayOf(object);
            if (items) {
                info.lengths = {303};
            }
            grown.AddArray(object.id, info, static_cast<uint32_t>(copy.size()));
        } else {
            grown.AddClassObject(object.id, object.info, static_cast<uint32_t>(copy.size()), object.nested);
        }
    }
    auto decoded = DecodeLevels(nrbf::Write(grown));
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    ASSERT_EQ(decoded->levels.size(), 3u);
    EXPECT_EQ(decoded->levels[0], levels.levels[0]);
    EXPECT_EQ(decoded->levels[1], levels.levels[1]);
    EXPECT_EQ(decoded->levels[2], levels.levels[1]);
}

TEST(MapFile, RoundTripKeepsFractionsAndFlags) {
    Map map;
    map.datas = {{0, 3, 12000, false}, {1, 1, 450, true}, {2, 0, 0, false}};
    map.coins = {{15, 1.5f, -2.25f}, {5, 0.1f, 1e-30f}, {-1, -0.0f, 3.4e38f}};
    auto decoded = DecodeMap(EncodeMap(map));
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_EQ(*decoded, map);
    EXPECT_TRUE(std::signbit(decoded->coins[2].x_pos));
}

TEST(MapFile, ANanPositionKeepsItsBits) {
    Map map;
    map.coins = {{1, std::bit_cast<float>(0x7fc00001u), std::bit_cast<float>(0xff83126fu)}};
    auto decoded = DecodeMap(EncodeMap(map));
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    ASSERT_EQ(decoded->coins.size(), 1u);
    EXPECT_EQ(std::bit_cast<uint32_t>(decoded->coins[0].x_pos), 0x7fc00001u);
    EXPECT_EQ(std::bit_cast<uint32_t>(decoded->coins[0].y_pos), 0xff83126fu);
}

TEST(MapFile, ReadsObjectsInAnyOrderWithSharedAndForwardReferences) {
    auto decoded = DecodeMap(ScrambledMapStream().span());
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_EQ(*decoded, ScrambledMap());
}

TEST(MapFile, EmptyListsRoundTrip) {
    auto decoded = DecodeMap(EncodeMap(Map{}));
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_EQ(*decoded, Map{});
}

TEST(NrbfReader, EveryTruncationFailsCleanlyWithAnOffsetInsideTheStream) {
    AllLevels levels;
    levels.levels = {MakeLevel(1, 2, 3)};
    const std::vector<std::byte> streams[] = {ScrambledMapStream().bytes(), EncodeLevels(levels)};
    for (const std::vector<std::byte>& stream : streams) {
        for (size_t length = 0; length < stream.size(); ++length) {
            std::span<const std::byte> prefix(stream.data(), length);
            auto document = nrbf::Read(prefix);
            ASSERT_FALSE(document) << "a stream cut at " << length << " of " << stream.size()
                                   << " bytes was read";
            EXPECT_LE(document.error().offset, length);
            EXPECT_FALSE(document.error().message.empty());
        }
    }
}

struct BadStream {
    const char* name;
    StreamBytes bytes;
    const char* message; // a part of the expected message
    size_t offset;
};

// The start of a map stream up to the root's first member value (offset 55).
StreamBytes MapPrefix() {
    StreamBytes s;
    s.Header(1).Library(2, "L");
    s.U8(5).I32(1).Str("Map").I32(2).Str("datas").Str("coins").U8(2).U8(2).I32(2);
    return s;
}

std::vector<BadStream> BadStreams() {
    std::vector<BadStream> cases;
    cases.push_back({"empty", StreamBytes(), "stream ends inside the stream header", 0});
    cases.push_back({"no header", StreamBytes().U8(11), "does not start with a header", 0});
    cases.push_back({"version 2", StreamBytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), "version 2.0", 9});
    cases.push_back(
        {"unknown record type", StreamBytes().Header(1).U8(0x20), "unexpected record type 32", 17});
    cases.push_back(
        {"null at the top level", StreamBytes().Header(1).U8(10).End(), "cannot stand at the top", 17});
    cases.push_back({"no root", StreamBytes().Header(4).U8(6).I32(1).Str("x").End(), "root object 4", 1});
    cases.push_back({"string beyond the limit",
                     StreamBytes().Header(1).U8(6).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0x7f), "longer than",
                     22});
    cases.push_back({"bad length prefix",
                     StreamBytes().Header(1).U8(6).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x7f),
                     "bad length prefix", 22});
    cases.push_back({"negative member count", StreamBytes().Header(1).U8(4).I32(1).Str("C").I32(-1),
                     "member count -1", 24});
    cases.push_back({"huge member count", StreamBytes().Header(1).U8(4).I32(1).Str("C").I32(1 << 30),
                     "member count", 24});
    cases.push_back({"array beyond the limit",
                     StreamBytes().Header(1).U8(7).I32(1).U8(2).I32(2).I32(1 << 16).I32(1 << 16).U8(0).U8(8),
                     "more than", 17});
    cases.push_back({"primitive array longer than the stream",
                     StreamBytes().Header(1).U8(15).I32(1).I32(1000000).U8(8).I32(0),
                     "stream ends inside an array", 31});
    cases.push_back({"null run beyond the limit",
                     StreamBytes().Header(1).U8(16).I32(1).I32(2).U8(14).I32(1 << 30), "null run length",
                     27});
    cases.push_back({"more nulls than the stream's length allows",
                     StreamBytes().Header(1).U8(16).I32(1).I32(1 << 20).U8(14).I32(1 << 20).End(),
                     "the stream holds more than 4224 values", 17});
    cases.push_back({"null run longer than its array",
                     StreamBytes().Header(1).U8(16).I32(1).I32(2).U8(13).U8(3).End(), "does not fit", 26});
    cases.push_back({"rank 2 single array", StreamBytes().Header(1).U8(7).I32(1).U8(0).I32(2),
                     "does not fit its kind", 23});
    cases.push_back({"bad primitive type", StreamBytes().Header(1).U8(15).I32(1).I32(1).U8(18),
                     "bad primitive type 18", 26});
    cases.push_back({"reference to an unknown id", MapPrefix().Reference(3).Reference(3).End(),
                     "unknown object id 3", 55});
    cases.push_back({"object id defined twice", MapPrefix().U8(10).U8(10).U8(6).I32(1).Str("x").End(),
                     "object id 1 is defined twice", 57});
    cases.push_back({"unknown class layout", MapPrefix().U8(10).U8(1).I32(3).I32(42).End(),
                     "unknown class layout 42", 56});
    cases.push_back({"unknown library", StreamBytes().Header(1).U8(5).I32(1).Str("Map").I32(0).I32(7).End(),
                     "unknown library id 7", 30});
    cases.push_back({"library defined twice", StreamBytes().Header(1).Library(2, "a").Library(2, "b"),
                     "library id 2 is defined twice", 24});
    cases.push_back(
        {"null run as a member", MapPrefix().U8(13).U8(2).End(), "null run stands for a class member", 55});
    {
        // One class whose single member holds another object of itself, written inside it, far
        // deeper than any real graph.
        StreamBytes deep;
        deep.Header(1);
        deep.U8(4).I32(1).Str("Node").I32(1).Str("next").U8(2);
        for (int32_t id = 2; id < 400; ++id) {
            deep.U8(1).I32(id).I32(1);
        }
        cases.push_back({"nesting beyond the limit", deep, "nested deeper than 256", 37 + 9 * 255});
    }
    return cases;
}

TEST(NrbfReader, BadStreamsGiveAnErrorAtTheirOffset) {
    for (const BadStream& bad : BadStreams()) {
        auto document = nrbf::Read(bad.bytes.span());
        ASSERT_FALSE(document) << bad.name;
        EXPECT_NE(document.error().message.find(bad.message), std::string::npos)
            << bad.name << ": " << document.error().message;
        EXPECT_EQ(document.error().offset, bad.offset) << bad.name << ": " << document.error().message;
    }
}

TEST(NrbfReader, BytesAfterTheEndRecordAreIgnoredUnlessRefused) {
    StreamBytes stream = ScrambledMapStream();
    const size_t end = stream.span().size();
    stream.U8(0xde).U8(0xad);
    auto decoded = DecodeMap(stream.span());
    ASSERT_TRUE(decoded) << decoded.error().Describe();
    EXPECT_EQ(*decoded, ScrambledMap());
    auto strict = DecodeMap(stream.span(), nrbf::ReadOptions{.trailing_bytes = false});
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().message, "2 bytes follow the end of the stream");
    EXPECT_EQ(strict.error().offset, end);
}

struct BadGraph {
    const char* name;
    nrbf::Document doc;
    const char* message;
};

// A valid stream whose graph is not the level collection: each case breaks one expectation.
std::vector<BadGraph> BadLevelGraphs() {
    AllLevels levels;
    levels.levels = {MakeLevel(1, 2, 2)};
    std::vector<BadGraph> cases;
    auto edit = [&](const char* name, const char* message, auto change) {
        nrbf::Document doc = LevelsToDocument(levels);
        change(doc);
        cases.push_back({name, std::move(doc), message});
    };
    auto find_class = [](nrbf::Document& doc, std::string_view name) -> nrbf::Object& {
        return *std::find_if(doc.objects.begin(), doc.objects.end(), [&](const nrbf::Object& o) {
            return o.kind == nrbf::Object::Kind::class_object && nrbf::ClassNameIs(doc.ClassOf(o).name, name);
        });
    };
    edit("root of another class", "the root is an object of class Map, not AllLevels",
         [](nrbf::Document& doc) { doc.classes[0].name = "Map"; });
    edit("levels refers back to the collection", "levels of AllLevels is an object of class AllLevels",
         [&](nrbf::Document& doc) {
             doc.values[find_class(doc, "AllLevels").first_value] = nrbf::Value::Reference(1);
         });
    edit("size beyond capacity", "has size 2 but room for only 1", [&](nrbf::Document& doc) {
        doc.values[find_class(doc, "System.Collections.Generic.List`1[[LevelSave, " +
                                       std::string(kDefaultClassLibrary) + "]]")
                       .first_value +
                   1] = nrbf::Value::Int32(2);
    });
    edit("negative size", "negative size", [&](nrbf::Document& doc) {
        for (nrbf::Object& o : doc.objects) {
            if (o.kind == nrbf::Object::Kind::class_object &&
                doc.ClassOf(o).name.starts_with(nrbf::kGenericListPrefix)) {
                doc.values[o.first_value + 1] = nrbf::Value::Int32(-1);
            }
        }
    });
    edit("a null level", "levels of AllLevels[0] is null", [](nrbf::Document& doc) {
        for (nrbf::Object& o : doc.objects) {
            if (o.kind == nrbf::Object::Kind::array && doc.ArrayOf(o).lengths.size() == 1) {
                doc.values[o.first_value] = nrbf::Value::Null();
            }
        }
    });
    edit("missing member", "LevelSave has no member goal_blue",
         [](nrbf::Document& doc) { doc.classes[1].member_names[14] = "goal_green"; });
    edit("member of the wrong type", "hard_level of LevelSave is not a Boolean", [&](nrbf::Document& doc) {
        doc.classes[1].member_types[1].primitive = nrbf::PrimitiveType::Int32;
        doc.values[find_class(doc, "LevelSave").first_value + 1] = nrbf::Value::Int32(1);
    });
    edit("field of rank 1", "field of LevelSave is an array of rank 1", [](nrbf::Document& doc) {
        for (nrbf::ArrayInfo& info : doc.arrays) {
            if (info.element.kind == nrbf::BinaryType::Class && info.element.class_name == "CellType") {
                info.lengths = {4};
            }
        }
    });
    edit("cell of the wrong class", "a cell of field is an object of class LevelSave",
         [](nrbf::Document& doc) {
             for (nrbf::Object& o : doc.objects) {
                 if (o.kind == nrbf::Object::Kind::array && doc.ArrayOf(o).element.class_name == "CellType") {
                     doc.values[o.first_value + 3] = nrbf::Value::Reference(4);
                 }
             }
         });
    edit("cell value of the wrong type", "value__ of CellType is not an Int32", [](nrbf::Document& doc) {
        doc.classes[2].member_types[0].primitive = nrbf::PrimitiveType::Boolean;
    });
    edit("elements holding objects", "elements of LevelSave holds something other than Int32",
         [](nrbf::Document& doc) {
             for (nrbf::Object& o : doc.objects) {
                 if (o.kind == nrbf::Object::Kind::array &&
                     doc.ArrayOf(o).element.kind == nrbf::BinaryType::Primitive) {
                     doc.arrays[o.info].element = nrbf::MemberType{};
                     doc.values[o.first_value] = nrbf::Value::Null();
                 }
             }
         });
    return cases;
}

TEST(LevelFile, GraphsThatAreNoCollectionGiveAClearError) {
    for (const BadGraph& bad : BadLevelGraphs()) {
        std::vector<std::byte> bytes = nrbf::Write(bad.doc);
        auto document = nrbf::Read(bytes);
        ASSERT_TRUE(document) << bad.name << ": " << document.error().Describe();
        auto levels = LevelsFromDocument(*document);
        ASSERT_FALSE(levels) << bad.name;
        EXPECT_NE(levels.error().message.find(bad.message), std::string::npos)
            << bad.name << ": " << levels.error().message;
        EXPECT_LT(levels.error().offset, bytes.size()) << bad.name;
    }
}

TEST(MapFile, ALevelCollectionIsNoMap) {
    auto decoded = DecodeMap(EncodeLevels(AllLevels{}));
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().message.find("not Map"), std::string::npos) << decoded.error().message;
}

} // namespace
} // namespace teatime
