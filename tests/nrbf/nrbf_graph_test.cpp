// The generic model beyond what the game's files use: every primitive type, strings, classes
// without member types, and the other array kinds, through a write and a read.

#include "platform/nrbf/nrbf.h"

#include <gtest/gtest.h>

#include <bit>

namespace teatime::nrbf {
namespace {

Value Primitive(PrimitiveType type, uint64_t bits) {
    return {Value::Kind::primitive, type, 0, bits};
}

TEST(NrbfGraph, EveryKindOfValueSurvivesAWriteAndARead) {
    Document doc;
    doc.root_id = 1;
    doc.AddLibrary(2, "Tools, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    doc.strings.push_back("-12.50"); // the Decimal below refers to this text

    const std::vector<std::pair<PrimitiveType, uint64_t>> primitives = {
        {PrimitiveType::Boolean, 1},
        {PrimitiveType::Byte, 0xfe},
        {PrimitiveType::Char, 0x20ac},  // the euro sign, three bytes in UTF-8
        {PrimitiveType::Char, 0x1f375}, // four bytes
        {PrimitiveType::Decimal, 0},
        {PrimitiveType::Double, std::bit_cast<uint64_t>(-1.25e300)},
        {PrimitiveType::Int16, 0x8001},
        {PrimitiveType::Int64, 0x8000000000000001ull},
        {PrimitiveType::SByte, 0x80},
        {PrimitiveType::Single, std::bit_cast<uint32_t>(3.5f)},
        {PrimitiveType::TimeSpan, 600000000},
        {PrimitiveType::DateTime, 0x48d3a1b2c3d4e5f6ull},
        {PrimitiveType::UInt16, 0xffff},
        {PrimitiveType::UInt32, 0xfffffffe},
        {PrimitiveType::UInt64, 0xfffffffffffffffdull},
    };
    // A typed class with one member per primitive, then a string and a jagged array.
    ClassInfo typed;
    typed.name = "Tools.Everything";
    typed.library_id = 2;
    for (size_t i = 0; i < primitives.size(); ++i) {
        typed.member_names.push_back("p" + std::to_string(i));
        typed.member_types.push_back({BinaryType::Primitive, primitives[i].first, {}, kSystemLibrary});
        doc.values.push_back(Primitive(primitives[i].first, primitives[i].second));
    }
    typed.member_names.insert(typed.member_names.end(), {"text", "untyped", "jagged", "offset", "names"});
    typed.member_types.push_back({BinaryType::String, PrimitiveType::Null, {}, kSystemLibrary});
    typed.member_types.push_back({BinaryType::Object, PrimitiveType::Null, {}, kSystemLibrary});
    typed.member_types.push_back({BinaryType::ObjectArray, PrimitiveType::Null, {}, kSystemLibrary});
    typed.member_types.push_back(
        {BinaryType::SystemClass, PrimitiveType::Null, "System.Int16[]", kSystemLibrary});
    typed.member_types.push_back({BinaryType::StringArray, PrimitiveType::Null, {}, kSystemLibrary});
    doc.values.push_back(Value::Reference(3));
    doc.values.push_back(Value::Reference(4));
    doc.values.push_back(Value::Reference(5));
    doc.values.push_back(Value::Reference(8));
    doc.values.push_back(Value::Reference(9));
    uint32_t typed_class = doc.AddClass(typed);
    doc.AddClassObject(1, typed_class, static_cast<uint32_t>(doc.values.size()));

    doc.AddString(3, "tea for two \xe2\x98\x95");

    // A class that gives no member types: its values travel as typed primitives and records.
    ClassInfo untyped;
    untyped.name = "Tools.Loose";
    untyped.library_id = 2;
    untyped.member_names = {"count", "self", "nothing"};
    doc.values.push_back(Value::Int32(-7));
    doc.values.push_back(Value::Reference(4));
    doc.values.push_back(Value::Null());
    doc.AddClassObject(4, doc.AddClass(untyped), 3);

    // A jagged array of two Int32 arrays, one shared, with a null between.
    ArrayInfo inner;
    inner.lengths = {3};
    inner.element = {BinaryType::Primitive, PrimitiveType::Int32, {}, kSystemLibrary};
    for (int32_t v : {1, -2, 3}) {
        doc.values.push_back(Value::Int32(v));
    }
    doc.AddArray(6, inner, 3);
    ArrayInfo jagged;
    jagged.shape = ArrayShape::jagged;
    jagged.lengths = {4};
    jagged.element = {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, kSystemLibrary};
    doc.values.insert(doc.values.end(),
                      {Value::Reference(6), Value::Null(), Value::Reference(6), Value::Null()});
    doc.AddArray(5, jagged, 4);

    // An array with a lower bound, and a string array holding a shared string and a null run.
    ArrayInfo offset;
    offset.lengths = {2};
    offset.lower_bounds = {-5};
    offset.element = {BinaryType::Primitive, PrimitiveType::Int16, {}, kSystemLibrary};
    doc.values.insert(doc.values.end(),
                      {Primitive(PrimitiveType::Int16, 7), Primitive(PrimitiveType::Int16, 9)});
    doc.AddArray(8, offset, 2);
    ArrayInfo names;
    names.lengths = {5};
    names.element = {BinaryType::String, PrimitiveType::Null, {}, kSystemLibrary};
    doc.values.insert(doc.values.end(), {Value::Reference(3), Value::Null(), Value::Null(), Value::Null(),
                                         Value::Reference(3)});
    doc.AddArray(9, names, 5);

    auto read = Read(Write(doc));
    ASSERT_TRUE(read) << read.error().Describe();
    for (int32_t id : {1, 3, 4, 5, 6, 8, 9}) {
        const Object* before = doc.Find(id);
        const Object* after = read->Find(id);
        ASSERT_NE(after, nullptr) << id;
        ASSERT_EQ(after->kind, before->kind) << id;
        std::span<const Value> expected = doc.ValuesOf(*before);
        std::span<const Value> actual = read->ValuesOf(*after);
        ASSERT_EQ(actual.size(), expected.size()) << id;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i].is(PrimitiveType::Decimal)) {
                ASSERT_TRUE(actual[i].is(PrimitiveType::Decimal));
                EXPECT_EQ(read->strings[actual[i].bits], "-12.50");
                continue;
            }
            EXPECT_EQ(actual[i], expected[i]) << "object " << id << " value " << i;
        }
        if (before->kind == Object::Kind::array) {
            EXPECT_EQ(read->ArrayOf(*after).shape, doc.ArrayOf(*before).shape) << id;
            EXPECT_EQ(read->ArrayOf(*after).lengths, doc.ArrayOf(*before).lengths) << id;
            EXPECT_EQ(read->ArrayOf(*after).lower_bounds, doc.ArrayOf(*before).lower_bounds) << id;
            EXPECT_EQ(read->ArrayOf(*after).element, doc.ArrayOf(*before).element) << id;
        }
        if (before->kind == Object::Kind::class_object) {
            EXPECT_EQ(read->ClassOf(*after).name, doc.ClassOf(*before).name);
            EXPECT_EQ(read->ClassOf(*after).member_names, doc.ClassOf(*before).member_names);
            EXPECT_EQ(read->ClassOf(*after).member_types, doc.ClassOf(*before).member_types);
        }
    }
    EXPECT_EQ(read->StringOf(*read->Find(3)), "tea for two \xe2\x98\x95");
    ASSERT_EQ(read->libraries.size(), 1u);
    EXPECT_EQ(read->libraries[0].name, doc.libraries[0].name);
}

TEST(NrbfGraph, ObjectsNoReferenceReachesAreNotWritten) {
    Document doc;
    doc.root_id = 1;
    doc.AddString(1, "kept");
    doc.AddString(2, "dropped");
    auto read = Read(Write(doc));
    ASSERT_TRUE(read);
    EXPECT_NE(read->Find(1), nullptr);
    EXPECT_EQ(read->Find(2), nullptr);
}

} // namespace
} // namespace teatime::nrbf
