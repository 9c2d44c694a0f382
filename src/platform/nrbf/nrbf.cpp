#include "platform/nrbf/nrbf.h"

#include "platform/nrbf/record_types.h"
#include "platform/nrbf/record_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>

namespace teatime::nrbf {

std::string Error::Describe() const {
    return "offset " + std::to_string(offset) + ": " + message;
}

Value Value::Single(float v) {
    return {Kind::primitive, PrimitiveType::Single, 0, std::bit_cast<uint32_t>(v)};
}
Value Value::Double(double v) {
    return {Kind::primitive, PrimitiveType::Double, 0, std::bit_cast<uint64_t>(v)};
}
float Value::as_single() const {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}
double Value::as_double() const {
    return std::bit_cast<double>(bits);
}

int ClassInfo::MemberIndex(std::string_view member) const {
    for (size_t i = 0; i < member_names.size(); ++i) {
        if (member_names[i] == member) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const Object* Document::Find(int32_t id) const {
    const std::vector<uint32_t>& table = id > 0 ? positive_ids_ : negative_ids_;
    uint64_t key = id > 0 ? static_cast<uint64_t>(id) : static_cast<uint64_t>(-static_cast<int64_t>(id));
    if (key < table.size()) {
        uint32_t slot = table[key];
        if (slot != 0) {
            return &objects[slot - 1];
        }
    }
    if (sparse_ids_.empty()) {
        return nullptr;
    }
    auto it = sparse_ids_.find(id);
    return it == sparse_ids_.end() ? nullptr : &objects[it->second];
}

const Library* Document::FindLibrary(int32_t id) const {
    for (const Library& library : libraries) {
        if (library.id == id) {
            return &library;
        }
    }
    return nullptr;
}

void Document::Index(int32_t id, uint32_t position) {
    // The flat tables grow with the graph, so their size stays proportional to the objects held.
    std::vector<uint32_t>& table = id > 0 ? positive_ids_ : negative_ids_;
    uint64_t key = id > 0 ? static_cast<uint64_t>(id) : static_cast<uint64_t>(-static_cast<int64_t>(id));
    uint64_t limit = 2 * objects.size() + 1024;
    if (id != 0 && key < limit) {
        if (key >= table.size()) {
            table.resize(std::max(static_cast<size_t>(key) + 1, table.size() * 2), 0);
        }
        table[key] = position + 1;
        return;
    }
    sparse_ids_[id] = position;
}

uint32_t Document::AddClass(ClassInfo info) {
    classes.push_back(std::move(info));
    return static_cast<uint32_t>(classes.size() - 1);
}

void Document::AddClassObject(int32_t id, uint32_t class_index, uint32_t value_count, bool nested) {
    // Filled in place: a graph holds tens of thousands of these.
    Object& object = objects.emplace_back();
    object.kind = Object::Kind::class_object;
    object.nested = nested;
    object.id = id;
    object.info = class_index;
    object.first_value = static_cast<uint32_t>(values.size() - value_count);
    object.value_count = value_count;
    Index(id, static_cast<uint32_t>(objects.size() - 1));
}

void Document::AddArray(int32_t id, ArrayInfo info, uint32_t value_count) {
    arrays.push_back(std::move(info));
    Object object;
    object.kind = Object::Kind::array;
    object.id = id;
    object.info = static_cast<uint32_t>(arrays.size() - 1);
    object.first_value = static_cast<uint32_t>(values.size() - value_count);
    object.value_count = value_count;
    objects.push_back(object);
    Index(id, static_cast<uint32_t>(objects.size() - 1));
}

void Document::AddString(int32_t id, std::string text) {
    strings.push_back(std::move(text));
    Object object;
    object.kind = Object::Kind::string;
    object.id = id;
    object.info = static_cast<uint32_t>(strings.size() - 1);
    object.first_value = static_cast<uint32_t>(values.size());
    objects.push_back(object);
    Index(id, static_cast<uint32_t>(objects.size() - 1));
}

void Document::Reserve(size_t object_count, size_t value_count) {
    objects.reserve(object_count);
    values.reserve(value_count);
}

namespace {

using namespace detail;

bool IsValuePrimitive(uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

// A record that stands for a run of nulls in an array.
struct NullRun {
    uint32_t count = 0;
};

class Reader {
  public:
    Reader(std::span<const std::byte> bytes, const ReadOptions& options)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()), options_(options) {}

    Result<Document> Run() {
        if (size_ > kMaxStreamBytes) {
            return Error{"stream of " + std::to_string(size_) + " bytes is larger than the limit of " +
                             std::to_string(kMaxStreamBytes),
                         0};
        }
        // Most streams are a few bytes per value; reserving on that guess saves regrowing.
        doc_.Reserve(size_ / 16 + 4, size_ / 4 + 4);
        if (!ReadHeader() || !ReadTopLevel() || !Finish()) {
            return std::move(*error_);
        }
        return std::move(doc_);
    }

  private:
    bool Fail(std::string message, size_t at) {
        if (!error_) {
            error_ = Error{std::move(message), at};
        }
        return false;
    }
    bool Truncated(const char* what) { return Fail(std::string("stream ends inside ") + what, size_); }

    bool Need(size_t n, const char* what) {
        if (size_ - pos_ < n) {
            return Truncated(what);
        }
        return true;
    }
    bool U8(uint8_t& out, const char* what) {
        if (pos_ >= size_) {
            return Truncated(what);
        }
        out = data_[pos_++];
        return true;
    }
    bool I32(int32_t& out, const char* what) {
        if (!Need(4, what)) {
            return false;
        }
        uint32_t v;
        std::memcpy(&v, data_ + pos_, 4);
        if constexpr (std::endian::native == std::endian::big) {
            v = __builtin_bswap32(v);
        }
        out = static_cast<int32_t>(v);
        pos_ += 4;
        return true;
    }
    uint64_t RawLittleEndian(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) {
            v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        }
        pos_ += n;
        return v;
    }

    bool String(std::string& out, const char* what) {
        size_t start = pos_;
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = 0;
            if (!U8(b, what)) {
                return false;
            }
            if (shift == 28 && (b & 0xf0) != 0) {
                return Fail(std::string("bad length prefix of ") + what, start);
            }
            length |= static_cast<uint32_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) {
                break;
            }
            if (shift == 28) {
                return Fail(std::string("bad length prefix of ") + what, start);
            }
        }
        if (length > static_cast<uint32_t>(kMaxStringBytes)) {
            return Fail(std::string(what) + " of " + std::to_string(length) +
                            " bytes is longer than the limit of " + std::to_string(kMaxStringBytes),
                        start);
        }
        if (!Need(length, what)) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return true;
    }

    bool Count(int32_t& out, int32_t limit, const char* what) {
        size_t at = pos_;
        if (!I32(out, what)) {
            return false;
        }
        if (out < 0 || out > limit) {
            return Fail(std::string(what) + " " + std::to_string(out) + " is outside 0 to " +
                            std::to_string(limit),
                        at);
        }
        return true;
    }

    bool Primitive(PrimitiveType type, Value& out) {
        out.kind = Value::Kind::primitive;
        out.type = type;
        out.ref = 0;
        size_t size = PrimitiveSize(type);
        if (size != 0) {
            if (!Need(size, "a primitive value")) {
                return false;
            }
            out.bits = RawLittleEndian(size);
            return true;
        }
        if (type == PrimitiveType::Char) {
            // One UTF-8 encoded character.
            size_t at = pos_;
            uint8_t lead = 0;
            if (!U8(lead, "a character")) {
                return false;
            }
            int extra = lead < 0x80         ? 0
                        : (lead >> 5) == 6  ? 1
                        : (lead >> 4) == 14 ? 2
                        : (lead >> 3) == 30 ? 3
                                            : -1;
            if (extra < 0) {
                return Fail("bad UTF-8 character", at);
            }
            uint32_t code = extra == 0 ? lead : lead & (0x3f >> extra);
            for (int i = 0; i < extra; ++i) {
                uint8_t b = 0;
                if (!U8(b, "a character")) {
                    return false;
                }
                if ((b & 0xc0) != 0x80) {
                    return Fail("bad UTF-8 character", at);
                }
                code = (code << 6) | (b & 0x3f);
            }
            out.bits = code;
            return true;
        }
        if (type == PrimitiveType::Decimal) {
            std::string text;
            if (!String(text, "a decimal")) {
                return false;
            }
            doc_.strings.push_back(std::move(text));
            out.bits = doc_.strings.size() - 1;
            return true;
        }
        return Fail("type " + std::to_string(static_cast<int>(type)) + " is no primitive value", pos_);
    }

    bool PrimitiveCode(PrimitiveType& out, const char* what) {
        size_t at = pos_;
        uint8_t code = 0;
        if (!U8(code, what)) {
            return false;
        }
        if (!IsValuePrimitive(code)) {
            return Fail("bad primitive type " + std::to_string(code) + " in " + what, at);
        }
        out = static_cast<PrimitiveType>(code);
        return true;
    }

    bool TypeExtra(MemberType& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return PrimitiveCode(type.primitive, "a member type");
        case BinaryType::SystemClass:
            return String(type.class_name, "a class name");
        case BinaryType::Class:
            return String(type.class_name, "a class name") && I32(type.library_id, "a library id");
        default:
            return true;
        }
    }

    bool BinaryTypeCode(BinaryType& out) {
        size_t at = pos_;
        uint8_t code = 0;
        if (!U8(code, "a member type")) {
            return false;
        }
        if (code > 7) {
            return Fail("bad member type " + std::to_string(code), at);
        }
        out = static_cast<BinaryType>(code);
        return true;
    }

    bool DefineId(int32_t id, size_t at) {
        if (doc_.Find(id) != nullptr) {
            return Fail("object id " + std::to_string(id) + " is defined twice", at);
        }
        return true;
    }

    bool WithinValueLimit(int64_t count, size_t at) {
        if (doc_.values.size() + static_cast<uint64_t>(count) > value_limit_) {
            return Fail("the stream holds more than " + std::to_string(value_limit_) + " values", at);
        }
        return true;
    }
    bool ReserveValues(int64_t count, size_t at) {
        if (!WithinValueLimit(count, at)) {
            return false;
        }
        doc_.values.resize(doc_.values.size() + static_cast<size_t>(count));
        return true;
    }

    bool ReadHeader() {
        uint8_t type = 0;
        if (!U8(type, "the stream header")) {
            return false;
        }
        if (type != SerializedStreamHeader) {
            return Fail("the stream does not start with a header record (record type " +
                            std::to_string(type) + ")",
                        0);
        }
        int32_t header_id = 0, major = 0, minor = 0;
        if (!I32(doc_.root_id, "the stream header") || !I32(header_id, "the stream header") ||
            !I32(major, "the stream header") || !I32(minor, "the stream header")) {
            return false;
        }
        if (major != 1 || minor != 0) {
            return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor),
                        9);
        }
        return true;
    }

    bool ReadTopLevel() {
        for (;;) {
            size_t at = pos_;
            uint8_t type = 0;
            if (!U8(type, "the record list")) {
                return false;
            }
            if (type == MessageEnd) {
                if (!options_.trailing_bytes && pos_ != size_) {
                    return Fail(std::to_string(size_ - pos_) + " bytes follow the end of the stream", pos_);
                }
                return true;
            }
            Value ignored;
            std::optional<NullRun> run;
            if (!Record(type, at, ignored, run, false)) {
                return false;
            }
            if (run || !ignored.is_reference() || type == MemberReference) {
                return Fail("record type " + std::to_string(type) + " cannot stand at the top level", at);
            }
        }
    }

    bool Finish() {
        const Object* root = doc_.Find(doc_.root_id);
        if (root == nullptr) {
            return Fail("the root object " + std::to_string(doc_.root_id) + " is not in the stream", 1);
        }
        for (const auto& [id, at] : forward_refs_) {
            if (doc_.Find(id) == nullptr) {
                return Fail("reference to unknown object id " + std::to_string(id), at);
            }
        }
        return true;
    }

    // Reads the record whose type byte was just consumed at `at`. Objects it defines become
    // part of the document and `out` refers to them; a null-run record fills `run` instead.
    bool Record(uint8_t type, size_t at, Value& out, std::optional<NullRun>& run, bool nested) {
        if (++depth_ > kMaxNesting) {
            return Fail("records nested deeper than " + std::to_string(kMaxNesting), at);
        }
        bool ok = RecordBody(type, at, out, run, nested);
        --depth_;
        return ok;
    }

    bool RecordBody(uint8_t type, size_t at, Value& out, std::optional<NullRun>& run, bool nested) {
        // A library record may precede any record that uses it.
        while (type == BinaryLibrary) {
            if (!ReadLibrary()) {
                return false;
            }
            at = pos_;
            if (!U8(type, "the record after a library")) {
                return false;
            }
        }
        switch (type) {
        case ClassWithId:
        case SystemClassWithMembers:
        case ClassWithMembers:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
            return ClassRecord(type, at, out, nested);
        case BinaryObjectString: {
            int32_t id = 0;
            std::string text;
            if (!I32(id, "a string record") || !DefineId(id, at) || !String(text, "a string")) {
                return false;
            }
            doc_.AddString(id, std::move(text));
            doc_.objects.back().offset = at;
            out = Value::Reference(id);
            return true;
        }
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
            return ArrayRecord(type, at, out);
        case MemberPrimitiveTyped: {
            PrimitiveType primitive = PrimitiveType::Null;
            return PrimitiveCode(primitive, "a typed primitive") && Primitive(primitive, out);
        }
        case MemberReference: {
            int32_t id = 0;
            if (!I32(id, "a reference")) {
                return false;
            }
            if (doc_.Find(id) == nullptr) {
                forward_refs_.emplace_back(id, at);
            }
            out = Value::Reference(id);
            return true;
        }
        case ObjectNull:
            out = Value::Null();
            return true;
        case ObjectNullMultiple256: {
            uint8_t count = 0;
            if (!U8(count, "a null run")) {
                return false;
            }
            run = NullRun{count};
            return true;
        }
        case ObjectNullMultiple: {
            int32_t count = 0;
            if (!Count(count, kMaxArrayLength, "null run length")) {
                return false;
            }
            run = NullRun{static_cast<uint32_t>(count)};
            return true;
        }
        default:
            return Fail("unexpected record type " + std::to_string(type), at);
        }
    }

    bool ReadLibrary() {
        size_t at = pos_ - 1;
        Library library;
        if (!I32(library.id, "a library record") || !String(library.name, "a library name")) {
            return false;
        }
        if (doc_.FindLibrary(library.id) != nullptr) {
            return Fail("library id " + std::to_string(library.id) + " is defined twice", at);
        }
        doc_.libraries.push_back(std::move(library));
        return true;
    }

    bool ClassRecord(uint8_t type, size_t at, Value& out, bool nested) {
        int32_t id = 0;
        uint32_t class_index = 0;
        if (type == ClassWithId) {
            int32_t metadata_id = 0;
            if (!I32(id, "a class record") || !I32(metadata_id, "a class record")) {
                return false;
            }
            if (metadata_id == last_model_id_ && last_model_class_ < doc_.classes.size()) {
                class_index = last_model_class_;
            } else {
                const Object* model = doc_.Find(metadata_id);
                if (model == nullptr || model->kind != Object::Kind::class_object) {
                    return Fail("class record refers to unknown class layout " + std::to_string(metadata_id),
                                at);
                }
                class_index = model->info;
                last_model_id_ = metadata_id;
                last_model_class_ = class_index;
            }
        } else {
            ClassInfo info;
            int32_t count = 0;
            if (!I32(id, "a class record") || !String(info.name, "a class name") ||
                !Count(count, kMaxMembers, "member count")) {
                return false;
            }
            info.member_names.resize(static_cast<size_t>(count));
            for (std::string& name : info.member_names) {
                if (!String(name, "a member name")) {
                    return false;
                }
            }
            bool typed = type == SystemClassWithMembersAndTypes || type == ClassWithMembersAndTypes;
            if (typed) {
                info.member_types.resize(static_cast<size_t>(count));
                for (MemberType& member : info.member_types) {
                    if (!BinaryTypeCode(member.kind)) {
                        return false;
                    }
                }
                for (MemberType& member : info.member_types) {
                    if (!TypeExtra(member)) {
                        return false;
                    }
                }
            }
            if (type == ClassWithMembers || type == ClassWithMembersAndTypes) {
                size_t library_at = pos_;
                if (!I32(info.library_id, "a class record")) {
                    return false;
                }
                if (doc_.FindLibrary(info.library_id) == nullptr) {
                    return Fail("class " + info.name + " names unknown library id " +
                                    std::to_string(info.library_id),
                                library_at);
                }
            }
            class_index = doc_.AddClass(std::move(info));
            fixed_bytes_.push_back(FixedBytes(doc_.classes[class_index]));
        }
        if (!DefineId(id, at)) {
            return false;
        }
        const ClassInfo& info = doc_.classes[class_index];
        size_t count = info.member_names.size();
        bool typed = !info.member_types.empty();
        size_t first = doc_.values.size();
        if (!WithinValueLimit(static_cast<int64_t>(count), at)) {
            return false;
        }
        if (int64_t fixed = fixed_bytes_[class_index]; fixed >= 0) {
            // Only fixed-size primitives, such as a boxed enumeration: one bounds check for all.
            if (!Need(static_cast<size_t>(fixed), "a class's members")) {
                return false;
            }
            for (size_t i = 0; i < count; ++i) {
                PrimitiveType type = doc_.classes[class_index].member_types[i].primitive;
                doc_.values.push_back(
                    Value{Value::Kind::primitive, type, 0, RawLittleEndian(PrimitiveSize(type))});
            }
            doc_.AddClassObject(id, class_index, static_cast<uint32_t>(count), nested);
            doc_.objects.back().offset = at;
            out = Value::Reference(id);
            return true;
        }
        doc_.values.resize(first + count);
        // Defined before its members are read, so a member may refer back to it.
        doc_.AddClassObject(id, class_index, static_cast<uint32_t>(count), nested);
        doc_.objects.back().first_value = static_cast<uint32_t>(first);
        doc_.objects.back().offset = at;
        for (size_t i = 0; i < count; ++i) {
            // `info` may move as nested records add classes; look the member type up afresh.
            const ClassInfo& layout = doc_.classes[class_index];
            Value value;
            if (typed && layout.member_types[i].kind == BinaryType::Primitive) {
                if (!Primitive(layout.member_types[i].primitive, value)) {
                    return false;
                }
            } else {
                size_t member_at = pos_;
                uint8_t member_type = 0;
                std::optional<NullRun> run;
                if (!U8(member_type, "a member value") || !Record(member_type, member_at, value, run, true)) {
                    return false;
                }
                if (run) {
                    return Fail("a null run stands for a class member", member_at);
                }
            }
            doc_.values[first + i] = value;
        }
        out = Value::Reference(id);
        return true;
    }

    bool ArrayRecord(uint8_t type, size_t at, Value& out) {
        int32_t id = 0;
        ArrayInfo info;
        if (!I32(id, "an array record")) {
            return false;
        }
        if (type == BinaryArray) {
            uint8_t shape = 0;
            int32_t rank = 0;
            size_t shape_at = pos_;
            if (!U8(shape, "an array record")) {
                return false;
            }
            if (shape > ArrayRectangularOffset) {
                return Fail("bad array kind " + std::to_string(shape), shape_at);
            }
            if (!Count(rank, kMaxRank, "array rank")) {
                return false;
            }
            bool single = shape == ArraySingle || shape == ArraySingleOffset;
            bool jagged = shape == ArrayJagged || shape == ArrayJaggedOffset;
            if (rank == 0 || ((single || jagged) && rank != 1)) {
                return Fail("array rank " + std::to_string(rank) + " does not fit its kind", shape_at + 1);
            }
            info.shape = single ? ArrayShape::single : jagged ? ArrayShape::jagged : ArrayShape::rectangular;
            info.lengths.resize(static_cast<size_t>(rank));
            for (int32_t& length : info.lengths) {
                if (!Count(length, kMaxArrayLength, "array length")) {
                    return false;
                }
            }
            if (shape >= ArraySingleOffset) {
                info.lower_bounds.resize(static_cast<size_t>(rank));
                for (int32_t& bound : info.lower_bounds) {
                    if (!I32(bound, "an array lower bound")) {
                        return false;
                    }
                }
            }
            if (!BinaryTypeCode(info.element.kind) || !TypeExtra(info.element)) {
                return false;
            }
        } else {
            int32_t length = 0;
            if (!Count(length, kMaxArrayLength, "array length")) {
                return false;
            }
            info.lengths = {length};
            if (type == ArraySinglePrimitive) {
                info.element.kind = BinaryType::Primitive;
                if (!PrimitiveCode(info.element.primitive, "an array record")) {
                    return false;
                }
            } else {
                info.element.kind = type == ArraySingleObject ? BinaryType::Object : BinaryType::String;
            }
        }
        if (!DefineId(id, at)) {
            return false;
        }

        int64_t count = 1;
        for (int32_t length : info.lengths) {
            count *= length;
            if (count > kMaxArrayLength) {
                return Fail("array of more than " + std::to_string(kMaxArrayLength) + " elements", at);
            }
        }
        bool primitive = info.element.kind == BinaryType::Primitive;
        if (primitive) {
            // Every element is in the stream, so a length the stream cannot hold is refused
            // before anything is allocated for it.
            size_t size = std::max<size_t>(PrimitiveSize(info.element.primitive), 1);
            if (static_cast<uint64_t>(count) * size > size_ - pos_) {
                return Truncated("an array");
            }
        }
        PrimitiveType element_primitive = info.element.primitive;
        size_t first = doc_.values.size();
        if (!ReserveValues(count, at)) {
            return false;
        }
        doc_.AddArray(id, std::move(info), static_cast<uint32_t>(count));
        doc_.objects.back().first_value = static_cast<uint32_t>(first);
        doc_.objects.back().offset = at;

        if (primitive) {
            if (element_primitive == PrimitiveType::Int32 && std::endian::native == std::endian::little) {
                for (int64_t i = 0; i < count; ++i) {
                    uint32_t v;
                    std::memcpy(&v, data_ + pos_, 4);
                    pos_ += 4;
                    doc_.values[first + static_cast<size_t>(i)] =
                        Value{Value::Kind::primitive, PrimitiveType::Int32, 0, v};
                }
            } else {
                for (int64_t i = 0; i < count; ++i) {
                    Value value;
                    if (!Primitive(element_primitive, value)) {
                        return false;
                    }
                    doc_.values[first + static_cast<size_t>(i)] = value;
                }
            }
        } else {
            int64_t i = 0;
            while (i < count) {
                size_t element_at = pos_;
                uint8_t element_type = 0;
                Value value;
                std::optional<NullRun> run;
                if (!U8(element_type, "an array element")) {
                    return false;
                }
                if (element_type == ClassWithId) {
                    // The common element of an array of objects, read without the general dispatch.
                    if (++depth_ > kMaxNesting) {
                        return Fail("records nested deeper than " + std::to_string(kMaxNesting), element_at);
                    }
                    bool ok = ClassRecord(element_type, element_at, value, true);
                    --depth_;
                    if (!ok) {
                        return false;
                    }
                } else if (!Record(element_type, element_at, value, run, true)) {
                    return false;
                }
                if (run) {
                    if (run->count == 0 || run->count > count - i) {
                        return Fail("null run of " + std::to_string(run->count) + " does not fit the array",
                                    element_at);
                    }
                    i += run->count; // the slots are already null
                    continue;
                }
                doc_.values[first + static_cast<size_t>(i)] = value;
                ++i;
            }
        }
        out = Value::Reference(id);
        return true;
    }

    // Total size of a class's members when they are all fixed-size primitives, else -1.
    static int64_t FixedBytes(const ClassInfo& info) {
        if (info.member_types.empty() && !info.member_names.empty()) {
            return -1;
        }
        int64_t total = 0;
        for (const MemberType& type : info.member_types) {
            size_t size = type.kind == BinaryType::Primitive ? PrimitiveSize(type.primitive) : 0;
            if (size == 0) {
                return -1;
            }
            total += static_cast<int64_t>(size);
        }
        return total;
    }

    const uint8_t* data_;
    size_t size_;
    ReadOptions options_;
    std::vector<int64_t> fixed_bytes_; // by class index
    size_t value_limit_ = std::min(kMaxTotalValues, kMaxValuesPerStreamByte* size_ + kValueAllowance);
    // The layout last referred to by a class record: runs of one class refer to the same one.
    int32_t last_model_id_ = 0;
    uint32_t last_model_class_ = std::numeric_limits<uint32_t>::max();
    size_t pos_ = 0;
    int depth_ = 0;
    Document doc_;
    std::optional<Error> error_;
    std::vector<std::pair<int32_t, size_t>> forward_refs_;
};

class Writer {
  public:
    explicit Writer(const Document& doc)
        : doc_(doc), out_(doc.values.size() * 6 + doc.objects.size() * 8 + 64),
          written_(doc.objects.size(), 0), class_model_(doc.classes.size()),
          library_written_(doc.libraries.size(), false) {}

    std::vector<std::byte> Run() {
        out_.Header(doc_.root_id);
        if (const Object* root = doc_.Find(doc_.root_id)) {
            queue_.push_back(root);
        }
        for (size_t next = 0; next < queue_.size(); ++next) {
            const Object* object = queue_[next];
            if (!IsWritten(*object)) {
                WriteObject(*object);
            }
        }
        out_.End();
        return out_.Take();
    }

  private:
    size_t PositionOf(const Object& object) const {
        return static_cast<size_t>(&object - doc_.objects.data());
    }
    bool IsWritten(const Object& object) const { return written_[PositionOf(object)] != 0; }

    void EnsureLibrary(int32_t id) {
        if (id == kSystemLibrary) {
            return;
        }
        for (size_t i = 0; i < doc_.libraries.size(); ++i) {
            if (doc_.libraries[i].id == id) {
                if (!library_written_[i]) {
                    library_written_[i] = true;
                    out_.Library(id, doc_.libraries[i].name);
                }
                return;
            }
        }
    }

    void Primitive(const Value& value, PrimitiveType type) {
        if (type == PrimitiveType::Decimal) {
            out_.String(value.bits < doc_.strings.size() ? doc_.strings[value.bits] : std::string("0"));
        } else {
            out_.Primitive(value.bits, type);
        }
    }

    void WriteObject(const Object& object) {
        written_[PositionOf(object)] = 1;
        ++depth_;
        switch (object.kind) {
        case Object::Kind::class_object:
            WriteClass(object);
            break;
        case Object::Kind::array:
            WriteArray(object);
            break;
        case Object::Kind::string:
            out_.U8(BinaryObjectString);
            out_.I32(object.id);
            out_.String(doc_.StringOf(object));
            break;
        }
        --depth_;
    }

    void WriteClass(const Object& object) {
        const ClassInfo& info = doc_.ClassOf(object);
        std::optional<int32_t>& model = class_model_[object.info];
        if (model) {
            out_.ClassWithId(object.id, *model);
        } else {
            model = object.id;
            EnsureLibrary(info.library_id);
            for (const MemberType& type : info.member_types) {
                if (type.kind == BinaryType::Class) {
                    EnsureLibrary(type.library_id);
                }
            }
            out_.ClassLayout(object.id, info);
        }
        bool typed = !info.member_types.empty();
        std::span<const Value> values = doc_.ValuesOf(object);
        for (size_t i = 0; i < values.size(); ++i) {
            if (typed && i < info.member_types.size() && info.member_types[i].kind == BinaryType::Primitive) {
                Primitive(values[i], info.member_types[i].primitive);
            } else {
                ValueRecord(values[i]);
            }
        }
    }

    void ValueRecord(const Value& value) {
        switch (value.kind) {
        case Value::Kind::null:
            out_.Null();
            return;
        case Value::Kind::primitive:
            out_.U8(MemberPrimitiveTyped);
            out_.U8(static_cast<uint8_t>(value.type));
            Primitive(value, value.type);
            return;
        case Value::Kind::reference:
            break;
        }
        const Object* target = doc_.Find(value.ref);
        if (target != nullptr && !IsWritten(*target) &&
            (target->nested || target->kind == Object::Kind::string) && depth_ < kMaxNesting) {
            // Value types have no identity of their own and strings are short: both are written
            // where they are first used, as the runtime does, unless that would nest records
            // deeper than a reader takes.
            WriteObject(*target);
            return;
        }
        out_.Reference(value.ref);
        if (target != nullptr && !IsWritten(*target)) {
            queue_.push_back(target);
        }
    }

    void WriteArray(const Object& object) {
        const ArrayInfo& info = doc_.ArrayOf(object);
        std::span<const Value> values = doc_.ValuesOf(object);
        if (info.element.kind == BinaryType::Class) {
            EnsureLibrary(info.element.library_id);
        }
        out_.ArrayHeader(object.id, info);
        if (info.element.kind == BinaryType::Primitive) {
            PrimitiveType type = info.element.primitive;
            if (type == PrimitiveType::Int32) {
                uint8_t* at = out_.Grow(4 * values.size());
                for (const Value& value : values) {
                    uint32_t v = static_cast<uint32_t>(value.bits);
                    at[0] = static_cast<uint8_t>(v);
                    at[1] = static_cast<uint8_t>(v >> 8);
                    at[2] = static_cast<uint8_t>(v >> 16);
                    at[3] = static_cast<uint8_t>(v >> 24);
                    at += 4;
                }
            } else {
                for (const Value& value : values) {
                    Primitive(value, type);
                }
            }
            return;
        }
        uint32_t run = 0;
        for (const Value& value : values) {
            if (value.is_null()) {
                ++run;
                continue;
            }
            if (run != 0) {
                out_.NullRun(run);
                run = 0;
            }
            ValueRecord(value);
        }
        if (run != 0) {
            out_.NullRun(run);
        }
    }

    const Document& doc_;
    RecordWriter out_;
    std::vector<uint8_t> written_;
    std::vector<std::optional<int32_t>> class_model_; // per class: the object whose record carries the layout
    std::vector<bool> library_written_;
    std::vector<const Object*> queue_; // objects referred to, in the order they are to be written
    int depth_ = 0;
};

} // namespace

Result<Document> Read(std::span<const std::byte> bytes, const ReadOptions& options) {
    return Reader(bytes, options).Run();
}

std::vector<std::byte> Write(const Document& document) {
    return Writer(document).Run();
}

} // namespace teatime::nrbf
