#include "platform/nrbf/record_writer.h"

#include "platform/nrbf/record_types.h"

namespace teatime::nrbf {

using namespace detail;

void RecordWriter::String(std::string_view text) {
    size_t length = text.size();
    do {
        uint8_t b = length & 0x7f;
        length >>= 7;
        U8(length != 0 ? (b | 0x80) : b);
    } while (length != 0);
    std::memcpy(Grow(text.size()), text.data(), text.size());
}

void RecordWriter::Primitive(uint64_t bits, PrimitiveType type) {
    if (size_t size = PrimitiveSize(type); size != 0) {
        Raw(bits, size);
        return;
    }
    if (type != PrimitiveType::Char) {
        return;
    }
    // One UTF-8 encoded character.
    uint32_t code = static_cast<uint32_t>(bits);
    if (code < 0x80) {
        U8(static_cast<uint8_t>(code));
    } else if (code < 0x800) {
        U8(static_cast<uint8_t>(0xc0 | (code >> 6)));
        U8(static_cast<uint8_t>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        U8(static_cast<uint8_t>(0xe0 | (code >> 12)));
        U8(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3f)));
        U8(static_cast<uint8_t>(0x80 | (code & 0x3f)));
    } else {
        U8(static_cast<uint8_t>(0xf0 | ((code >> 18) & 0x07)));
        U8(static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3f)));
        U8(static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3f)));
        U8(static_cast<uint8_t>(0x80 | (code & 0x3f)));
    }
}

void RecordWriter::Header(int32_t root_id) {
    U8(SerializedStreamHeader);
    I32(root_id);
    I32(-1); // header id, unused by readers
    I32(1);  // format version 1.0
    I32(0);
}

void RecordWriter::End() {
    U8(MessageEnd);
}

void RecordWriter::Library(int32_t id, std::string_view name) {
    U8(BinaryLibrary);
    I32(id);
    String(name);
}

void RecordWriter::TypeExtra(const MemberType& type) {
    switch (type.kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        U8(static_cast<uint8_t>(type.primitive));
        break;
    case BinaryType::SystemClass:
        String(type.class_name);
        break;
    case BinaryType::Class:
        String(type.class_name);
        I32(type.library_id);
        break;
    default:
        break;
    }
}

void RecordWriter::ClassLayout(int32_t id, const ClassInfo& info) {
    bool typed = !info.member_types.empty();
    bool system = info.library_id == kSystemLibrary;
    U8(typed ? (system ? SystemClassWithMembersAndTypes : ClassWithMembersAndTypes)
             : (system ? SystemClassWithMembers : ClassWithMembers));
    I32(id);
    String(info.name);
    I32(static_cast<int32_t>(info.member_names.size()));
    for (const std::string& name : info.member_names) {
        String(name);
    }
    for (const MemberType& type : info.member_types) {
        U8(static_cast<uint8_t>(type.kind));
    }
    for (const MemberType& type : info.member_types) {
        TypeExtra(type);
    }
    if (!system) {
        I32(info.library_id);
    }
}

void RecordWriter::ClassWithId(int32_t id, int32_t model_id) {
    U8(detail::ClassWithId);
    I32(id);
    I32(model_id);
}

void RecordWriter::ArrayHeader(int32_t id, const ArrayInfo& info) {
    bool plain_single =
        info.shape == ArrayShape::single && info.lengths.size() == 1 && info.lower_bounds.empty();
    if (plain_single && info.element.kind == BinaryType::Primitive) {
        U8(ArraySinglePrimitive);
        I32(id);
        I32(info.lengths[0]);
        U8(static_cast<uint8_t>(info.element.primitive));
        return;
    }
    if (plain_single &&
        (info.element.kind == BinaryType::Object || info.element.kind == BinaryType::String)) {
        U8(info.element.kind == BinaryType::Object ? ArraySingleObject : ArraySingleString);
        I32(id);
        I32(info.lengths[0]);
        return;
    }
    U8(BinaryArray);
    I32(id);
    uint8_t shape = info.shape == ArrayShape::single   ? ArraySingle
                    : info.shape == ArrayShape::jagged ? ArrayJagged
                                                       : ArrayRectangular;
    if (!info.lower_bounds.empty()) {
        shape += ArraySingleOffset;
    }
    U8(shape);
    I32(static_cast<int32_t>(info.lengths.size()));
    for (int32_t length : info.lengths) {
        I32(length);
    }
    for (int32_t bound : info.lower_bounds) {
        I32(bound);
    }
    U8(static_cast<uint8_t>(info.element.kind));
    TypeExtra(info.element);
}

void RecordWriter::Reference(int32_t id) {
    U8(MemberReference);
    I32(id);
}

void RecordWriter::Null() {
    U8(ObjectNull);
}

void RecordWriter::NullRun(uint32_t count) {
    if (count == 1) {
        U8(ObjectNull);
    } else if (count < 256) {
        U8(ObjectNullMultiple256);
        U8(static_cast<uint8_t>(count));
    } else {
        U8(ObjectNullMultiple);
        I32(static_cast<int32_t>(count));
    }
}

} // namespace teatime::nrbf
