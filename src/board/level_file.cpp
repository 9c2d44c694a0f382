/*
 * Turns a level collection into an NRBF stream and back, and builds such a stream from JSON.
 * Reading goes from file bytes to a parsed document to LevelSave values and stops at the first
 * thing that does not fit. Writing exists in two forms that must agree: LevelsToDocument builds
 * the object graph, while EncodeLevels, which WriteLevelsFile uses, streams the records directly.
 * Both take their class layouts from MakeLayouts, and the member lists tie the reader to the
 * writers, so a change of format touches all of them.
 */
#include "board/level_file.h"

#include "board/level_json.h"

#include "platform/files/durable_file.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/record_writer.h"
#include "platform/nrbf/stream_file.h"

#include <array>
#include <limits>

namespace teatime {

namespace {

using nrbf::GraphReader;
using nrbf::Object;
using nrbf::Value;

constexpr std::string_view kAllLevelsMembers[] = {"levels"};
// The order carries meaning: the reader takes the first four by position and the rest through
// CountMembers, and both writers put out their values in this order. A new Int32 member needs the
// same place in both lists.
constexpr std::string_view kLevelMembers[] = {
    "level_name",  "hard_level",     "field",          "elements",        "max_types",
    "goal_score",  "goal_ices",      "goal_cherrys",   "goal_apples",     "goal_pink",
    "goal_violet", "goal_red",       "goal_orange",    "goal_cyan",       "goal_blue",
    "steps",       "one_star_score", "two_star_score", "three_star_score"};
constexpr std::string_view kCellTypeMembers[] = {"value__"};

// The Int32 members after `elements`, in file order.
constexpr size_t kFirstCountMember = 4;
// Entry i belongs to `kLevelMembers[4 + i]`: entry 0 is `max_types`, and entry 11 is `steps`,
// number 15 among the names. The 4 leading members and these 15 make up all 19.
std::array<int32_t LevelSave::*, 15> CountMembers() {
    return {&LevelSave::max_types,      &LevelSave::goal_score,     &LevelSave::goal_ices,
            &LevelSave::goal_cherrys,   &LevelSave::goal_apples,    &LevelSave::goal_pink,
            &LevelSave::goal_violet,    &LevelSave::goal_red,       &LevelSave::goal_orange,
            &LevelSave::goal_cyan,      &LevelSave::goal_blue,      &LevelSave::steps,
            &LevelSave::one_star_score, &LevelSave::two_star_score, &LevelSave::three_star_score};
}

// Reads rank-2 arrays into grids. A board of 9 x 9 has 81 `CellType` objects, so the class of
// the cells is checked once per class layout rather than once per cell.
class GridReader {
  public:
    // Keeps only a reference, so the graph must outlive it. One reader serves a whole document,
    // which lets the class check carry over from level to level.
    explicit GridReader(GraphReader& graph) : graph_(graph) {}

    // Rank-2 arrays list their lengths width first; the last index varies fastest, as in a grid.
    void Dimensions(const Object& array, int32_t& width, int32_t& height) {
        // Call it only for an array already accepted as rank 2, since both lengths are read
        // without asking.
        const nrbf::ArrayInfo& info = graph_.doc().ArrayOf(array);
        width = info.lengths[0];
        height = info.lengths[1];
    }

    // Stops at the first bad cell and leaves `out` partly filled; LevelsFromDocument then returns
    // the error instead of the levels.
    bool Cells(const Value& value, const Object& level, Grid2D<CellType>& out) {
        const Object* array = graph_.Array(value, 2, level, "field of LevelSave");
        if (array == nullptr) {
            return false;
        }
        Dimensions(*array, out.width, out.height);
        std::span<const Value> cells = graph_.doc().ValuesOf(*array);
        out.cells.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            int32_t code = 0;
            if (!CellCode(cells[i], *array, code)) {
                return false;
            }
            // The code is kept as it stands, so one outside the enumeration survives loading;
            // CheckLevel is what reports it.
            out.cells[i] = static_cast<CellType>(code);
        }
        return true;
    }

    bool Elements(const Value& value, const Object& level, Grid2D<int32_t>& out) {
        const Object* array = graph_.Array(value, 2, level, "elements of LevelSave");
        if (array == nullptr) {
            return false;
        }
        Dimensions(*array, out.width, out.height);
        std::span<const Value> cells = graph_.doc().ValuesOf(*array);
        out.cells.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            // Element codes have no enumeration object around them, so unlike a cell there is just
            // one accepted form.
            if (!cells[i].is(nrbf::PrimitiveType::Int32)) {
                return graph_.Fail("elements of LevelSave holds something other than Int32", *array);
            }
            out.cells[i] = cells[i].as_int32();
        }
        return true;
    }

  private:
    // An enumeration travels as an object of its class with the member `value__`; a writer
    // that stores the codes as plain Int32 is read as well.
    bool CellCode(const Value& value, const Object& array, int32_t& code) {
        if (value.is(nrbf::PrimitiveType::Int32)) {
            code = value.as_int32();
            return true;
        }
        // Null for a value that is no reference. That case takes the full check below, as does a
        // cell whose class layout differs from the remembered one.
        const Object* cell = value.is_reference() ? graph_.doc().Find(value.ref) : nullptr;
        if (cell == nullptr || cell->kind != Object::Kind::class_object || cell->info != class_index_) {
            cell = graph_.ClassObject(value, "CellType", array, "a cell of field");
            if (cell == nullptr) {
                return false;
            }
            std::vector<const Value*> member;
            if (!graph_.Members(*cell, kCellTypeMembers, member)) {
                return false;
            }
            // Remembered only after class and members have been accepted, so a rejected cell
            // cannot vouch for later ones.
            class_index_ = cell->info;
            // The distance from the object's first value to `value__`. Objects of one layout keep
            // their members in the same places, so the later cells can go straight to this slot.
            slot_ = static_cast<size_t>(member[0] - graph_.doc().ValuesOf(*cell).data());
        }
        const Value& member = graph_.doc().values[cell->first_value + slot_];
        // The general reader handles the odd case, and supplies either the code or the error.
        if (!member.is(nrbf::PrimitiveType::Int32)) {
            return graph_.Int32(member, *cell, "value__ of CellType", code);
        }
        code = member.as_int32();
        return true;
    }

    GraphReader& graph_;
    // The starting value stands for "no class seen yet", so the first cell stored as an object
    // goes through the full check.
    uint32_t class_index_ = std::numeric_limits<uint32_t>::max();
    size_t slot_ = 0;
};

} // namespace

// All or nothing: the first member that cannot be read ends the run with its error, and the levels
// read before it are dropped.
nrbf::Result<AllLevels> LevelsFromDocument(const nrbf::Document& document) {
    GraphReader graph(document);
    GridReader grids(graph);
    const Object* root = graph.Root("AllLevels");
    std::vector<const Value*> members;
    std::vector<const Object*> items;
    // The order of the conditions matters: `members[0]` exists only once Members has succeeded,
    // and that needs a root.
    if (root == nullptr || !graph.Members(*root, kAllLevelsMembers, members) ||
        !graph.List(*members[0], "LevelSave", *root, "levels of AllLevels", items)) {
        return graph.error();
    }
    AllLevels levels;
    levels.levels.resize(items.size());
    const auto counts = CountMembers();
    for (size_t n = 0; n < items.size(); ++n) {
        const Object& item = *items[n];
        LevelSave& level = levels.levels[n];
        // `members` is filled anew for each level, so its pointers are good only within this round
        // of the loop.
        if (!graph.Members(item, kLevelMembers, members) ||
            !graph.Int32(*members[0], item, "level_name of LevelSave", level.level_name) ||
            !graph.Boolean(*members[1], item, "hard_level of LevelSave", level.hard_level) ||
            !grids.Cells(*members[2], item, level.field) ||
            !grids.Elements(*members[3], item, level.elements)) {
            return graph.error();
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            // The name at the same position goes along for the error text, so a wrong pairing of
            // the two lists would also blame the wrong member.
            if (!graph.Int32(*members[kFirstCountMember + i], item, kLevelMembers[kFirstCountMember + i],
                             level.*counts[i])) {
                return graph.error();
            }
        }
    }
    return levels;
}

// Bytes that do not parse and a document that is not a level collection both come back as an error
// in the same result type.
nrbf::Result<AllLevels> DecodeLevels(std::span<const std::byte> bytes) {
    nrbf::Result<nrbf::Document> document = nrbf::Read(bytes);
    if (!document) {
        return document.error();
    }
    return LevelsFromDocument(*document);
}

namespace {

// The class layouts of the collection's graph, in the game's class library.
struct LevelLayouts {
    nrbf::ClassInfo all;
    nrbf::ClassInfo level;
    nrbf::ClassInfo cell;
    nrbf::ClassInfo list;
    // These three describe a member or an array element of such a type, whereas the fields above
    // describe the classes themselves.
    nrbf::MemberType level_class;
    nrbf::MemberType cell_class;
    nrbf::MemberType int32;
};

// Both writers call this, which keeps their class records the same.
LevelLayouts MakeLayouts(const nrbf::GraphBuilder& builder) {
    using nrbf::BinaryType;
    using nrbf::MemberType;
    using nrbf::PrimitiveType;
    LevelLayouts layouts;
    layouts.int32 = MemberType{BinaryType::Primitive, PrimitiveType::Int32, {}, nrbf::kSystemLibrary};
    const MemberType boolean{BinaryType::Primitive, PrimitiveType::Boolean, {}, nrbf::kSystemLibrary};
    layouts.level_class = builder.GameClass("LevelSave");
    layouts.cell_class = builder.GameClass("CellType");

    layouts.all.name = "AllLevels";
    layouts.all.library_id = builder.library_id();
    layouts.all.member_names = {"levels"};
    layouts.all.member_types = {MemberType{BinaryType::SystemClass, {}, builder.ListName("LevelSave"), {}}};

    layouts.level.name = "LevelSave";
    layouts.level.library_id = builder.library_id();
    layouts.level.member_names = {std::begin(kLevelMembers), std::end(kLevelMembers)};
    // Only the first four types are spelled out. The resize below fills the remaining 15 places
    // with Int32, so a member of another type after `elements` would need its own entry here.
    layouts.level.member_types = {layouts.int32, boolean, builder.GameClass("CellType[,]"),
                                  MemberType{BinaryType::SystemClass, {}, "System.Int32[,]", {}}};
    layouts.level.member_types.resize(std::size(kLevelMembers), layouts.int32);

    layouts.cell.name = "CellType";
    layouts.cell.library_id = builder.library_id();
    layouts.cell.member_names = {"value__"};
    layouts.cell.member_types = {layouts.int32};

    layouts.list = builder.ListLayout("LevelSave");
    return layouts;
}

// Width comes first, as GridReader::Dimensions expects it back.
nrbf::ArrayInfo Board(int32_t width, int32_t height, const nrbf::MemberType& element) {
    nrbf::ArrayInfo info;
    info.shape = nrbf::ArrayShape::rectangular;
    info.lengths = {width, height};
    info.element = element;
    return info;
}

// Object ids as the collection's graph numbers them: the root 1, the library 2, the list 3,
// the levels 4 on, the list's items after them, then each level's two boards in turn. Cells
// count down from -1.
struct LevelIds {
    // With two levels the ids are 4 and 5 for the levels, 6 for the items, 7 and 8 for the first
    // level's field and elements, and 9 and 10 for the second's. LevelsToDocument gets the same
    // numbers by asking the builder in that order.
    explicit LevelIds(size_t count) : count(static_cast<int32_t>(count)) {}
    int32_t count;
    int32_t list() const { return 3; }
    int32_t level(size_t n) const { return 4 + static_cast<int32_t>(n); }
    int32_t items() const { return 4 + count; }
    int32_t field(size_t n) const { return 5 + count + 2 * static_cast<int32_t>(n); }
    int32_t elements(size_t n) const { return 6 + count + 2 * static_cast<int32_t>(n); }
};

} // namespace

nrbf::Document LevelsToDocument(const AllLevels& levels, const StreamWriteOptions& options) {
    nrbf::GraphBuilder builder(options.class_library);
    nrbf::Document& doc = builder.doc();
    LevelLayouts layouts = MakeLayouts(builder);
    uint32_t all_class = builder.doc().AddClass(layouts.all);
    uint32_t level_class = builder.doc().AddClass(layouts.level);
    uint32_t cell_class = builder.doc().AddClass(layouts.cell);

    size_t cells = 0;
    for (const LevelSave& level : levels.levels) {
        cells += level.field.cells.size() + level.elements.cells.size();
    }
    // Room is estimated generously: each cell may need two values, its code and a reference to it,
    // though element codes need just one. A single 9 x 9 level has 162 cells on its two boards,
    // which gives 169 and 353.
    doc.Reserve(3 + levels.levels.size() * 4 + cells, 8 + levels.levels.size() * 21 + cells * 2);

    // Ids follow from the order of the NextId calls, so moving one shifts the numbers away from
    // those LevelIds computes for EncodeLevels.
    int32_t list_id = builder.NextId();
    // Values go in first, then the object that owns them, with the number of values it takes. The
    // same pattern holds for the levels, cells and boards below.
    doc.values.push_back(Value::Reference(list_id));
    doc.AddClassObject(doc.root_id, all_class, 1);

    std::vector<int32_t> level_ids;
    level_ids.reserve(levels.levels.size());
    // The levels take their ids before AddList runs, so that the items array is numbered after the
    // last level.
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        level_ids.push_back(builder.NextId());
    }
    builder.AddList(list_id, "LevelSave", level_ids);

    const auto counts = CountMembers();
    std::vector<int32_t> cell_ids;
    for (size_t n = 0; n < levels.levels.size(); ++n) {
        const LevelSave& level = levels.levels[n];
        int32_t field_id = builder.NextId();
        int32_t elements_id = builder.NextId();
        doc.values.push_back(Value::Int32(level.level_name));
        doc.values.push_back(Value::Boolean(level.hard_level));
        doc.values.push_back(Value::Reference(field_id));
        doc.values.push_back(Value::Reference(elements_id));
        for (int32_t LevelSave::*member : counts) {
            doc.values.push_back(Value::Int32(level.*member));
        }
        // The count must equal the values just pushed: four by hand and 15 from the loop, 19 in
        // all.
        doc.AddClassObject(level_ids[n], level_class, static_cast<uint32_t>(std::size(kLevelMembers)));

        // Each cell type is a boxed enumeration, written inside the array that holds it.
        cell_ids.clear();
        for (CellType type : level.field.cells) {
            int32_t id = builder.NextNestedId();
            doc.values.push_back(Value::Int32(static_cast<int32_t>(type)));
            doc.AddClassObject(id, cell_class, 1, true);
            cell_ids.push_back(id);
        }
        // A second pass, because each cell object has put its own value in between. The array
        // needs its references as one unbroken run at the end.
        for (int32_t id : cell_ids) {
            doc.values.push_back(Value::Reference(id));
        }
        doc.AddArray(field_id, Board(level.field.width, level.field.height, layouts.cell_class),
                     static_cast<uint32_t>(cell_ids.size()));

        for (int32_t code : level.elements.cells) {
            doc.values.push_back(Value::Int32(code));
        }
        doc.AddArray(elements_id, Board(level.elements.width, level.elements.height, layouts.int32),
                     static_cast<uint32_t>(level.elements.cells.size()));
    }
    return builder.Take();
}

// The records of the graph above, streamed in the order the generic writer puts them (breadth
// first from the root) without building the graph: a large collection encodes several times
// faster this way, and a test holds the two byte for byte.
std::vector<std::byte> EncodeLevels(const AllLevels& levels, const StreamWriteOptions& options) {
    // Used here just for the library id and the layouts; no objects are added to its document.
    nrbf::GraphBuilder builder(options.class_library);
    const LevelLayouts layouts = MakeLayouts(builder);
    const LevelIds ids(levels.levels.size());
    size_t cells = 0;
    for (const LevelSave& level : levels.levels) {
        cells += level.field.cells.size() + level.elements.cells.size();
    }
    // A starting size for the buffer: one 9 x 9 level, with 162 cells, gives 1024 + 160 + 2106 =
    // 3290 bytes.
    nrbf::RecordWriter out(1024 + levels.levels.size() * 160 + cells * 13);

    out.Header(1);
    out.Library(builder.library_id(), options.class_library);
    out.ClassLayout(1, layouts.all);
    out.Reference(ids.list());
    out.ClassLayout(ids.list(), layouts.list);
    out.Reference(ids.items());
    // Two numbers follow the items reference in the list's record, and both are the number of
    // levels.
    out.I32(ids.count);
    out.I32(ids.count);

    nrbf::ArrayInfo items;
    items.lengths = {ids.count};
    items.element = layouts.level_class;
    out.ArrayHeader(ids.items(), items);
    for (size_t n = 0; n < levels.levels.size(); ++n) {
        out.Reference(ids.level(n));
    }

    const auto counts = CountMembers();
    for (size_t n = 0; n < levels.levels.size(); ++n) {
        const LevelSave& level = levels.levels[n];
        // Only the first level carries the class layout; the later ones point to it by that
        // level's id. An empty collection therefore holds no LevelSave layout at all.
        if (n == 0) {
            out.ClassLayout(ids.level(n), layouts.level);
        } else {
            out.ClassWithId(ids.level(n), ids.level(0));
        }
        // From here to the end of the loop the values must follow `kLevelMembers` exactly, since
        // the record itself does not repeat the names.
        out.I32(level.level_name);
        out.Boolean(level.hard_level);
        out.Reference(ids.field(n));
        out.Reference(ids.elements(n));
        for (int32_t LevelSave::*member : counts) {
            out.I32(level.*member);
        }
    }

    // Both headers are reused for every level; only their lengths change, so the 0 x 0 here is
    // never written.
    nrbf::ArrayInfo field = Board(0, 0, layouts.cell_class);
    nrbf::ArrayInfo elements = Board(0, 0, layouts.int32);
    // Runs on across levels, so that no id is used twice: two 9 x 9 levels take -1 to -81 and -82
    // to -162.
    int32_t next_cell = -1;
    for (size_t n = 0; n < levels.levels.size(); ++n) {
        const LevelSave& level = levels.levels[n];
        field.lengths = {level.field.width, level.field.height};
        out.ArrayHeader(ids.field(n), field);
        for (CellType type : level.field.cells) {
            int32_t id = next_cell--;
            // The first cell of the whole collection carries the layout and the others refer to id
            // -1. Testing the id rather than the position keeps this right when the first level's
            // field is empty.
            if (id == -1) {
                out.ClassLayout(id, layouts.cell);
            } else {
                out.ClassWithId(id, -1);
            }
            out.I32(static_cast<int32_t>(type));
        }
        elements.lengths = {level.elements.width, level.elements.height};
        out.ArrayHeader(ids.elements(n), elements);
        // Plain numbers need no record of their own, so the board is written as one run.
        out.Int32Run(level.elements.cells.data(), level.elements.cells.size());
    }
    out.End();
    return out.Take();
}

// Files above the stream size limit are refused by the read, before any decoding.
nrbf::Result<AllLevels> ReadLevelsFile(const std::filesystem::path& path) {
    auto bytes = nrbf::ReadStreamFile(path, nrbf::kMaxStreamBytes);
    if (!bytes) {
        return bytes.error();
    }
    return DecodeLevels(*bytes);
}

// The collection is encoded completely in memory before Save is called, so encoding never works on
// a half-written file.
bool WriteLevelsFile(const std::filesystem::path& path, const AllLevels& levels, std::string* error,
                     const StreamWriteOptions& options) {
    files::DurableFileOptions durable;
    durable.what = "Levels";
    return files::DurableFile(path, std::move(durable)).Save(EncodeLevels(levels, options), error);
}

// Nothing is written until the JSON has been read in full, so bad input leaves an existing `out`
// as it was.
bool BuildLevelsFile(const std::filesystem::path& json_path, const std::filesystem::path& out,
                     std::string* error) {
    // Lets each failing step store its reason and return false in one statement; `error` may be
    // null.
    const auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    auto text = nrbf::ReadStreamFile(json_path, nrbf::kMaxStreamBytes);
    if (!text) {
        return fail(text.error().message);
    }
    // The bytes have no closing zero, so the parser is given both ends of the range.
    const auto* begin = reinterpret_cast<const char*>(text->data());
    // The last argument turns exceptions off: text that does not parse yields a discarded value,
    // tested next, instead of a throw.
    const auto json = nlohmann::ordered_json::parse(begin, begin + text->size(), nullptr, false);
    if (json.is_discarded()) {
        return fail(json_path.string() + ": not valid JSON");
    }
    AllLevels levels;
    std::string why;
    if (!LevelsFromJson(json, levels, why)) {
        return fail(json_path.string() + ": " + why);
    }
    // `why` rather than `error` is passed on, so that the path of the output can be put in front
    // of the reason.
    if (!WriteLevelsFile(out, levels, &why)) {
        return fail(out.string() + ": " + why);
    }
    return true;
}

} // namespace teatime
