#include "platform/nrbf/graph.h"

namespace teatime::nrbf {

bool ClassNameIs(std::string_view stream_name, std::string_view name) {
    if (stream_name.size() < name.size() || stream_name.substr(stream_name.size() - name.size()) != name) {
        return false;
    }
    if (stream_name.size() == name.size()) {
        return true;
    }
    char before = stream_name[stream_name.size() - name.size() - 1];
    return before == '.' || before == '+';
}

bool GraphReader::Fail(std::string message, const Object& at) {
    if (!error_) {
        error_ = Error{std::move(message), at.offset};
    }
    return false;
}

bool GraphReader::IsClass(uint32_t class_index, std::string_view name) {
    for (const Verdict& verdict : verdicts_) {
        if (verdict.class_index == class_index && verdict.name == name) {
            return verdict.matches;
        }
    }
    bool matches = ClassNameIs(doc_.classes[class_index].name, name);
    verdicts_.push_back({class_index, std::string(name), matches});
    return matches;
}

std::string GraphReader::ClassName(const Object& object) const {
    switch (object.kind) {
    case Object::Kind::class_object:
        return "an object of class " + doc_.ClassOf(object).name;
    case Object::Kind::array:
        return "an array";
    case Object::Kind::string:
        return "a string";
    }
    return "an object";
}

const Object* GraphReader::Root(std::string_view class_name) {
    const Object* root = doc_.Find(doc_.root_id);
    if (root == nullptr) {
        error_ = Error{"the stream has no root object", 0};
        return nullptr;
    }
    if (root->kind != Object::Kind::class_object || !IsClass(root->info, class_name)) {
        Fail("the root is " + ClassName(*root) + ", not " + std::string(class_name), *root);
        return nullptr;
    }
    return root;
}

const Object* GraphReader::ClassObject(const Value& value, std::string_view class_name, const Object& owner,
                                       std::string_view what) {
    if (!value.is_reference()) {
        Fail(std::string(what) + (value.is_null() ? " is null" : " is a primitive") + ", not " +
                 std::string(class_name),
             owner);
        return nullptr;
    }
    const Object* object = doc_.Find(value.ref);
    if (object == nullptr) {
        Fail(std::string(what) + " refers to unknown object id " + std::to_string(value.ref), owner);
        return nullptr;
    }
    if (object->kind != Object::Kind::class_object || !IsClass(object->info, class_name)) {
        Fail(std::string(what) + " is " + ClassName(*object) + ", not " + std::string(class_name), *object);
        return nullptr;
    }
    return object;
}

const Object* GraphReader::Array(const Value& value, int rank, const Object& owner, std::string_view what) {
    if (!value.is_reference()) {
        Fail(std::string(what) + (value.is_null() ? " is null" : " is a primitive") + ", not an array",
             owner);
        return nullptr;
    }
    const Object* object = doc_.Find(value.ref);
    if (object == nullptr) {
        Fail(std::string(what) + " refers to unknown object id " + std::to_string(value.ref), owner);
        return nullptr;
    }
    if (object->kind != Object::Kind::array) {
        Fail(std::string(what) + " is " + ClassName(*object) + ", not an array", *object);
        return nullptr;
    }
    const ArrayInfo& info = doc_.ArrayOf(*object);
    if (static_cast<int>(info.lengths.size()) != rank || (rank == 1 && info.shape == ArrayShape::jagged)) {
        Fail(std::string(what) + " is an array of rank " + std::to_string(info.lengths.size()) + ", not " +
                 std::to_string(rank),
             *object);
        return nullptr;
    }
    return object;
}

bool GraphReader::Members(const Object& object, std::span<const std::string_view> names,
                          std::vector<const Value*>& out) {
    const std::vector<int>* positions = nullptr;
    for (const Slots& slots : slots_) {
        if (slots.class_index == object.info && slots.names == names.data()) {
            positions = &slots.positions;
            break;
        }
    }
    if (positions == nullptr) {
        Slots slots{object.info, names.data(), {}};
        const ClassInfo& info = doc_.ClassOf(object);
        for (std::string_view name : names) {
            slots.positions.push_back(info.MemberIndex(name));
        }
        slots_.push_back(std::move(slots));
        positions = &slots_.back().positions;
    }
    std::span<const Value> values = doc_.ValuesOf(object);
    out.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        int position = (*positions)[i];
        if (position < 0) {
            return Fail(doc_.ClassOf(object).name + " has no member " + std::string(names[i]), object);
        }
        out[i] = &values[static_cast<size_t>(position)];
    }
    return true;
}

bool GraphReader::Int32(const Value& value, const Object& owner, std::string_view what, int32_t& out) {
    if (!value.is(PrimitiveType::Int32)) {
        return Fail(std::string(what) + " is not an Int32", owner);
    }
    out = value.as_int32();
    return true;
}

bool GraphReader::Boolean(const Value& value, const Object& owner, std::string_view what, bool& out) {
    if (!value.is(PrimitiveType::Boolean)) {
        return Fail(std::string(what) + " is not a Boolean", owner);
    }
    out = value.as_bool();
    return true;
}

bool GraphReader::Single(const Value& value, const Object& owner, std::string_view what, float& out) {
    if (!value.is(PrimitiveType::Single)) {
        return Fail(std::string(what) + " is not a Single", owner);
    }
    out = value.as_single();
    return true;
}

bool GraphReader::List(const Value& value, std::string_view element_class, const Object& owner,
                       std::string_view what, std::vector<const Object*>& items) {
    static constexpr std::string_view kListMembers[] = {"_items", "_size"};
    if (!value.is_reference()) {
        return Fail(std::string(what) + (value.is_null() ? " is null" : " is a primitive") + ", not a list",
                    owner);
    }
    const Object* list = doc_.Find(value.ref);
    if (list == nullptr) {
        return Fail(std::string(what) + " refers to unknown object id " + std::to_string(value.ref), owner);
    }
    if (list->kind != Object::Kind::class_object ||
        doc_.ClassOf(*list).name.compare(0, kGenericListPrefix.size(), kGenericListPrefix) != 0) {
        return Fail(std::string(what) + " is " + ClassName(*list) + ", not a generic list", *list);
    }
    std::vector<const Value*> members;
    int32_t size = 0;
    if (!Members(*list, kListMembers, members) ||
        !Int32(*members[1], *list, std::string(what) + "._size", size)) {
        return false;
    }
    if (size < 0) {
        return Fail(std::string(what) + " has a negative size " + std::to_string(size), *list);
    }
    items.clear();
    if (size == 0 && members[0]->is_null()) {
        return true;
    }
    const Object* array = Array(*members[0], 1, *list, std::string(what) + "._items");
    if (array == nullptr) {
        return false;
    }
    std::span<const Value> slots = doc_.ValuesOf(*array);
    if (static_cast<size_t>(size) > slots.size()) {
        return Fail(std::string(what) + " has size " + std::to_string(size) + " but room for only " +
                        std::to_string(slots.size()),
                    *list);
    }
    items.reserve(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) {
        const Value& slot = slots[static_cast<size_t>(i)];
        const Object* item = slot.is_reference() ? doc_.Find(slot.ref) : nullptr;
        if (item == nullptr || item->kind != Object::Kind::class_object ||
            !IsClass(item->info, element_class)) {
            // Only a wrong entry pays for naming itself.
            item =
                ClassObject(slot, element_class, *array, std::string(what) + "[" + std::to_string(i) + "]");
            if (item == nullptr) {
                return false;
            }
        }
        items.push_back(item);
    }
    return true;
}

GraphBuilder::GraphBuilder(std::string library_name) : library_name_(std::move(library_name)) {
    doc_.root_id = 1;
    doc_.AddLibrary(library_id_, library_name_);
}

uint32_t GraphBuilder::Class(std::string name, std::vector<std::string> members,
                             std::vector<MemberType> types, bool system) {
    ClassInfo info;
    info.name = std::move(name);
    info.library_id = system ? kSystemLibrary : library_id_;
    info.member_names = std::move(members);
    info.member_types = std::move(types);
    return doc_.AddClass(std::move(info));
}

MemberType GraphBuilder::GameClass(std::string name) const {
    MemberType type;
    type.kind = BinaryType::Class;
    type.class_name = std::move(name);
    type.library_id = library_id_;
    return type;
}

std::string GraphBuilder::ListName(std::string_view element_class) const {
    std::string name(kGenericListPrefix);
    name.append("[[").append(element_class).append(", ").append(library_name_).append("]]");
    return name;
}

ClassInfo GraphBuilder::ListLayout(std::string_view element_class) const {
    MemberType int32{BinaryType::Primitive, PrimitiveType::Int32, {}, kSystemLibrary};
    ClassInfo info;
    info.name = ListName(element_class);
    info.library_id = kSystemLibrary;
    info.member_names = {"_items", "_size", "_version"};
    info.member_types = {GameClass(std::string(element_class) + "[]"), int32, int32};
    return info;
}

void GraphBuilder::AddList(int32_t id, std::string_view element_class, std::span<const int32_t> item_ids) {
    uint32_t class_index = 0;
    bool found = false;
    for (const ListClass& known : list_classes_) {
        if (known.element == element_class) {
            class_index = known.class_index;
            found = true;
        }
    }
    if (!found) {
        class_index = doc_.AddClass(ListLayout(element_class));
        list_classes_.push_back({std::string(element_class), class_index});
    }
    int32_t items_id = NextId();
    int32_t size = static_cast<int32_t>(item_ids.size());
    // The list's change counter: a list filled by one Add per entry has counted each of them.
    doc_.values.push_back(Value::Reference(items_id));
    doc_.values.push_back(Value::Int32(size));
    doc_.values.push_back(Value::Int32(size));
    doc_.AddClassObject(id, class_index, 3);

    for (int32_t item : item_ids) {
        doc_.values.push_back(Value::Reference(item));
    }
    ArrayInfo items;
    items.shape = ArrayShape::single;
    items.lengths = {size};
    items.element = GameClass(std::string(element_class));
    doc_.AddArray(items_id, std::move(items), static_cast<uint32_t>(item_ids.size()));
}

} // namespace teatime::nrbf
