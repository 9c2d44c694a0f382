#pragma once

// Helpers for typed mappings between records and a stream's object graph.
//
// `GraphReader` walks a decoded document: each step checks that a value has the shape the
// record expects (a class by name, an array of a rank, a primitive of a type) and otherwise
// keeps the first error, placed at the record of the object at fault. Because every step asks
// for a definite class, a graph that loops back on itself cannot lead a mapping round in circles:
// the loop shows up as an object of the wrong class.
//
// `GraphBuilder` makes the graph the runtime's serializer writes for plain classes of one class
// library holding primitives, rank-2 arrays and generic lists.

#include "platform/nrbf/nrbf.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teatime::nrbf {

inline constexpr std::string_view kGenericListPrefix = "System.Collections.Generic.List`1";

// Whether a stream's class name names `name`: readers match the game's classes by class name,
// with or without a namespace or an enclosing class.
bool ClassNameIs(std::string_view stream_name, std::string_view name);

class GraphReader {
  public:
    explicit GraphReader(const Document& doc) : doc_(doc) {}

    const Document& doc() const { return doc_; }
    bool failed() const { return error_.has_value(); }
    const Error& error() const { return *error_; }

    // The root object, which must be of class `class_name`.
    const Object* Root(std::string_view class_name);

    // The class object `value` refers to, which must be of class `class_name`; `what` names the
    // value in messages ("levels of AllLevels").
    const Object* ClassObject(const Value& value, std::string_view class_name, const Object& owner,
                              std::string_view what);
    // The array `value` refers to, which must have `rank` dimensions.
    const Object* Array(const Value& value, int rank, const Object& owner, std::string_view what);

    // The values of `object`'s members called `names`, in that order. `names` must outlive the
    // reader: the member positions are looked up once per class layout.
    bool Members(const Object& object, std::span<const std::string_view> names,
                 std::vector<const Value*>& out);

    bool Int32(const Value& value, const Object& owner, std::string_view what, int32_t& out);
    bool Boolean(const Value& value, const Object& owner, std::string_view what, bool& out);
    bool Single(const Value& value, const Object& owner, std::string_view what, float& out);

    // The first `_size` entries of the generic list `value` refers to, each an object of class
    // `element_class`; spare slots after them are not looked at.
    bool List(const Value& value, std::string_view element_class, const Object& owner, std::string_view what,
              std::vector<const Object*>& items);

    bool Fail(std::string message, const Object& at);

  private:
    bool IsClass(uint32_t class_index, std::string_view name);
    std::string ClassName(const Object& object) const;

    const Document& doc_;
    std::optional<Error> error_;
    struct Verdict {
        uint32_t class_index;
        std::string name;
        bool matches;
    };
    std::vector<Verdict> verdicts_;
    struct Slots {
        uint32_t class_index;
        const std::string_view* names;
        std::vector<int> positions;
    };
    std::vector<Slots> slots_;
};

class GraphBuilder {
  public:
    // Streams carry one library record for the game's classes, under this display name.
    explicit GraphBuilder(std::string library_name);

    Document& doc() { return doc_; }
    Document Take() { return std::move(doc_); }
    int32_t library_id() const { return library_id_; }

    int32_t NextId() { return next_id_++; }
    // Nested value types are numbered downwards, as the runtime does.
    int32_t NextNestedId() { return next_nested_id_--; }

    // A class of the game's library, or of the core library with `system`.
    uint32_t Class(std::string name, std::vector<std::string> members, std::vector<MemberType> types,
                   bool system = false);

    // The member type of a reference to a class of the game's library ("LevelSave[]", "CellType[,]").
    MemberType GameClass(std::string name) const;
    // The core library's generic list over a class of the game's library, as its stream name.
    std::string ListName(std::string_view element_class) const;

    // The layout of the core library's generic list over `element_class`.
    ClassInfo ListLayout(std::string_view element_class) const;

    // Adds a generic list object `id` whose `_items` array holds the objects `item_ids` (of
    // `element_class`), with no spare capacity.
    void AddList(int32_t id, std::string_view element_class, std::span<const int32_t> item_ids);

  private:
    Document doc_;
    std::string library_name_;
    int32_t library_id_ = 2;
    int32_t next_id_ = 3;
    int32_t next_nested_id_ = -1;
    struct ListClass {
        std::string element;
        uint32_t class_index;
    };
    std::vector<ListClass> list_classes_;
};

} // namespace teatime::nrbf
