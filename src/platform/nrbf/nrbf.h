#pragma once

// The .NET binary object-graph stream (MS-NRBF) as a generic record model.
//
// A `Document` is the object graph of one stream: libraries, class layouts, and the objects
// (class instances, arrays, strings) with their member and element values. Values that point
// at other objects hold the target's object id, so forward and shared references and objects
// in any order all read the same way. The typed mappings of the game's records sit on top of
// this (board/level_file.h, progress/map_file.h).

#include "platform/nrbf/result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace teatime::nrbf {

// The format's own limits for what we accept; a stream beyond them is refused rather than
// allocated for. They are far above anything the level collection or the progress file holds
// (a 10,000-level collection of 12 x 12 boards stays well inside every one).
inline constexpr size_t kMaxStreamBytes = size_t{64} << 20; // one stored file
inline constexpr int32_t kMaxArrayLength = 1 << 24;         // elements of one array, all ranks
inline constexpr size_t kMaxTotalValues = size_t{1} << 26;  // members and elements of all objects
// A run of nulls takes five bytes however long it is; real streams hold at most a list's spare
// capacity that way (never more nulls than the list has items, each written in several bytes), so
// values may outnumber the stream's bytes only by this factor, plus a small allowance for short
// streams. What a stream expands to in memory is then bounded by its own length.
inline constexpr size_t kMaxValuesPerStreamByte = 4;
inline constexpr size_t kValueAllowance = 4096;
inline constexpr int32_t kMaxMembers = 4096;         // members of one class
inline constexpr int32_t kMaxRank = 32;              // the runtime's own array rank limit
inline constexpr int32_t kMaxStringBytes = 16 << 20; // one length-prefixed string
inline constexpr int kMaxNesting = 256;              // records written inside records

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// How a member or an array element is typed in the stream's metadata.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Library id of classes from the core library, which have no library record.
inline constexpr int32_t kSystemLibrary = -1;

struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null; // Primitive and PrimitiveArray
    std::string class_name;                        // SystemClass and Class
    int32_t library_id = kSystemLibrary;           // Class

    bool operator==(const MemberType&) const = default;
};

// One member or array element: null, a primitive, or the id of another object.
// Decimal travels as text and is kept in the document's strings; `bits` is then its index.
struct Value {
    enum class Kind : uint8_t { null, primitive, reference };

    Kind kind = Kind::null;
    PrimitiveType type = PrimitiveType::Null;
    int32_t ref = 0;
    uint64_t bits = 0;

    static Value Null() { return {}; }
    static Value Reference(int32_t id) { return {Kind::reference, PrimitiveType::Null, id, 0}; }
    static Value Int32(int32_t v) {
        return {Kind::primitive, PrimitiveType::Int32, 0, static_cast<uint32_t>(v)};
    }
    static Value Boolean(bool v) { return {Kind::primitive, PrimitiveType::Boolean, 0, v ? 1u : 0u}; }
    static Value Single(float v);
    static Value Double(double v);

    bool is_null() const { return kind == Kind::null; }
    bool is_reference() const { return kind == Kind::reference; }
    bool is(PrimitiveType t) const { return kind == Kind::primitive && type == t; }
    int32_t as_int32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    bool as_bool() const { return bits != 0; }
    float as_single() const;
    double as_double() const;

    bool operator==(const Value&) const = default;
};

struct Library {
    int32_t id = 0;
    std::string name;
};

// A class layout, shared by every object of the class in one stream.
struct ClassInfo {
    std::string name;
    int32_t library_id = kSystemLibrary;
    std::vector<std::string> member_names;
    std::vector<MemberType> member_types; // empty when the stream gave no member types

    // Index of the member called `name`, or -1.
    int MemberIndex(std::string_view member) const;
};

enum class ArrayShape : uint8_t { single, jagged, rectangular };

struct ArrayInfo {
    ArrayShape shape = ArrayShape::single;
    std::vector<int32_t> lengths;      // one per rank, in stream order
    std::vector<int32_t> lower_bounds; // empty, or one per rank
    MemberType element;
};

struct Object {
    enum class Kind : uint8_t { class_object, array, string };

    Kind kind = Kind::class_object;
    // Written inside the record that refers to it (how the runtime writes boxed value types
    // such as enumerations), rather than as a reference to a record of its own.
    bool nested = false;
    int32_t id = 0;
    uint32_t info = 0; // index into classes, arrays or strings, by kind
    uint32_t first_value = 0;
    uint32_t value_count = 0;
    size_t offset = 0; // where its record starts in the stream it was read from
};

class Document {
  public:
    int32_t root_id = 0;
    std::vector<Library> libraries;
    std::vector<ClassInfo> classes;
    std::vector<ArrayInfo> arrays;
    std::vector<std::string> strings;
    std::vector<Object> objects;
    std::vector<Value> values;

    // The object with this id, or nullptr.
    const Object* Find(int32_t id) const;
    const Library* FindLibrary(int32_t id) const;

    std::span<const Value> ValuesOf(const Object& object) const {
        return {values.data() + object.first_value, object.value_count};
    }
    const ClassInfo& ClassOf(const Object& object) const { return classes[object.info]; }
    const ArrayInfo& ArrayOf(const Object& object) const { return arrays[object.info]; }
    const std::string& StringOf(const Object& object) const { return strings[object.info]; }

    // Building a graph to write. Ids must be unique and non-zero; the writer starts from `root_id`.
    void AddLibrary(int32_t id, std::string name) { libraries.push_back({id, std::move(name)}); }
    uint32_t AddClass(ClassInfo info);
    // Adds an object whose values are the last `value_count` entries appended to `values`.
    void AddClassObject(int32_t id, uint32_t class_index, uint32_t value_count, bool nested = false);
    void AddArray(int32_t id, ArrayInfo info, uint32_t value_count);
    void AddString(int32_t id, std::string text);

    // Reserves room for a graph of about this many objects and values.
    void Reserve(size_t object_count, size_t value_count);

  private:
    void Index(int32_t id, uint32_t position);

    // Real writers count ids up from 1 and the ids of nested value types down from -1, so ids
    // near zero live in flat tables; any other id goes to the map.
    std::vector<uint32_t> positive_ids_; // object position + 1 by id, 0 = none
    std::vector<uint32_t> negative_ids_; // the same by -id
    std::unordered_map<int32_t, uint32_t> sparse_ids_;
};

struct ReadOptions {
    // Whether bytes may follow the end record. The runtime ignores them; a file that holds one
    // stream and nothing else refuses them, since they can only be damage.
    bool trailing_bytes = true;
};

// Decodes one stream, from its header to its end record.
Result<Document> Read(std::span<const std::byte> bytes, const ReadOptions& options = {});

// Encodes the graph reachable from `root_id`: records in breadth-first order from the root, each
// library before its first use, and a class's layout written once and then referred to.
std::vector<std::byte> Write(const Document& document);

} // namespace teatime::nrbf
