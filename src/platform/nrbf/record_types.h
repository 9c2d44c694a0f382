#pragma once

// Codes of the stream's records, shared by its reader and its writers.

#include "platform/nrbf/nrbf.h"

#include <cstddef>
#include <cstdint>

namespace teatime::nrbf::detail {

enum RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum BinaryArrayType : uint8_t {
    ArraySingle = 0,
    ArrayJagged = 1,
    ArrayRectangular = 2,
    ArraySingleOffset = 3,
    ArrayJaggedOffset = 4,
    ArrayRectangularOffset = 5,
};

// Fixed size in bytes of a primitive's encoding; 0 for the variable-length ones (Char,
// Decimal) and for the two that are no primitive values (Null, String).
inline size_t PrimitiveSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        return 0;
    }
}

} // namespace teatime::nrbf::detail
