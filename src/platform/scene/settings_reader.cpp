/*
 * Reads typed settings out of JSON scene data and turns a mismatch into a thrown SceneDataError. A
 * lookup by key goes through Find, which notes the value as read, and the value then passes to the
 * Read overload for its type; the richer overloads lean on the simpler ones for their type checks.
 * Child and Items make readers over nested nodes with a longer field prefix, so an error can name
 * a field such as "a.b[2].c". Readers keep references to the node and the context, so both must
 * outlive them.
 */
#include "platform/scene/settings_reader.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine.h"

namespace teatime {

namespace {

std::string TypeName(const nlohmann::json& v) {
    return std::string(v.type_name());
}

// Gives -1 for a character that is no hex digit instead of failing, so that the caller can quote
// the whole text in its error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

SettingsReader::SettingsReader(const nlohmann::json& node, const SettingsContext& context,
                               std::string field_prefix)
    : node_(node), context_(context), prefix_(std::move(field_prefix)) {}

const nlohmann::json* SettingsReader::Find(std::string_view key) const {
    // A node of another kind counts as having no keys: optional settings keep their defaults and
    // required ones fail as missing.
    if (!node_.is_object()) {
        return nullptr;
    }
    auto it = node_.find(key);
    if (it == node_.end()) {
        return nullptr;
    }
    // The value's address marks its key as read: no copy of the key, and it stays valid with the node.
    asked_.push_back(&*it);
    return &*it;
}

// Prefix "a[1]" and key "b" give "a[1].b"; a reader with an empty prefix gives the bare key.
std::string SettingsReader::FieldName(std::string_view key) const {
    return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
}

// Compares the addresses of values, not the text of keys, so the node must not change between the
// lookups and this call. The record covers one level: keys inside a nested object are tracked by
// the reader that Child returned for it.
std::vector<std::string> SettingsReader::UnreadKeys() const {
    std::vector<std::string> unread;
    if (!node_.is_object()) {
        return unread;
    }
    for (auto it = node_.begin(); it != node_.end(); ++it) {
        if (std::find(asked_.begin(), asked_.end(), &*it) == asked_.end()) {
            unread.push_back(it.key());
        }
    }
    return unread;
}

// Goes through Find, so merely testing for a key also marks it as read.
bool SettingsReader::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

// Takes a bare key and adds the prefix. A name that is already complete goes to FailField, or the
// prefix would appear twice.
void SettingsReader::Fail(std::string_view key, std::string_view message) const {
    FailField(FieldName(key), message);
}

void SettingsReader::FailField(const std::string& field, std::string_view message) const {
    SceneError error;
    // The context may carry no scene; the error then has an empty file name.
    error.file = context_.scene != nullptr ? context_.scene->file : std::string();
    error.object_path = context_.object_path;
    error.component = context_.component;
    error.field = field;
    error.message = std::string(message);
    throw SceneDataError(std::move(error));
}

// The child shares this reader's context but starts with an empty record of read keys. Fail does
// not return, so the value is known to exist after the first check.
SettingsReader SettingsReader::Child(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (v == nullptr) {
        Fail(key, "is required but missing");
    }
    if (!v->is_object()) {
        Fail(key, "expected an object, found " + TypeName(*v));
    }
    return SettingsReader(*v, context_, FieldName(key));
}

// The caller gets readers for the whole array or an exception, since one element that is not an
// object stops the call. Key "steps" under prefix "a" gives the elements the prefixes
// "a.steps[0]", "a.steps[1]" and so on.
std::vector<SettingsReader> SettingsReader::Items(std::string_view key) const {
    std::vector<SettingsReader> items;
    const nlohmann::json* v = Find(key);
    if (v == nullptr) {
        return items;
    }
    if (!v->is_array()) {
        Fail(key, "expected an array, found " + TypeName(*v));
    }
    for (size_t i = 0; i < v->size(); ++i) {
        const std::string field = FieldName(key) + "[" + std::to_string(i) + "]";
        if (!(*v)[i].is_object()) {
            FailField(field, "expected an object, found " + TypeName((*v)[i]));
        }
        items.emplace_back((*v)[i], context_, field);
    }
    return items;
}

void SettingsReader::Read(const nlohmann::json& v, const std::string& field, bool& out) const {
    if (!v.is_boolean()) {
        FailField(field, "expected true or false, found " + TypeName(v));
    }
    out = v.get<bool>();
}

// Accepts only numbers that JSON holds as integers: 3 passes, while 3.0 is held as a float and is
// refused.
void SettingsReader::Read(const nlohmann::json& v, const std::string& field, int& out) const {
    if (v.is_number_integer()) {
        // Held in 64 bits first, so that 3000000000 is seen to exceed the int range and is refused
        // instead of being cut short.
        const int64_t value = v.get<int64_t>();
        if (value < INT32_MIN || value > INT32_MAX) {
            FailField(field, "the number " + std::to_string(value) + " is out of range");
        }
        out = static_cast<int>(value);
        return;
    }
    if (v.is_number_float()) {
        // The type name would say just "number", so the message shows the value itself.
        FailField(field, "expected a whole number, found " + v.dump());
    }
    FailField(field, "expected a whole number, found " + TypeName(v));
}

void SettingsReader::Read(const nlohmann::json& v, const std::string& field, float& out) const {
    double value = 0.0;
    Read(v, field, value);
    out = static_cast<float>(value);
}

// Integers are accepted too, so 1 and 1.0 read the same. The float overload relies on this check
// and then narrows the result.
void SettingsReader::Read(const nlohmann::json& v, const std::string& field, double& out) const {
    if (!v.is_number()) {
        FailField(field, "expected a number, found " + TypeName(v));
    }
    out = v.get<double>();
}

void SettingsReader::Read(const nlohmann::json& v, const std::string& field, std::string& out) const {
    if (!v.is_string()) {
        FailField(field, "expected a text, found " + TypeName(v));
    }
    out = v.get<std::string>();
}

void SettingsReader::Read(const nlohmann::json& v, const std::string& field, Vec2& out) const {
    // The order matters: the elements may be indexed only once the value is known to be an array
    // of two.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        FailField(field, "expected [x, y], found " + v.dump());
    }
    out = {v[0].get<float>(), v[1].get<float>()};
}

// Alpha stays 1 when it is not given. The text "#ff8000" becomes about {1, 0.502, 0, 1}, while
// array channels are stored as they are, without division by 255.
void SettingsReader::Read(const nlohmann::json& v, const std::string& field, Color& out) const {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        const bool shape_ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        bool digits_ok = shape_ok;
        // The pairs start at 1, 3, 5 and, in the longer form, 7, which (i - 1) / 2 maps to
        // channels 0 to 3. The length check above keeps the index inside the array.
        for (size_t i = 1; digits_ok && i + 1 < text.size(); i += 2) {
            const int hi = HexDigit(text[i]);
            const int lo = HexDigit(text[i + 1]);
            digits_ok = hi >= 0 && lo >= 0;
            // Also runs for a bad pair, but that result is never used: the loop ends and the check
            // below throws.
            channels[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (!digits_ok) {
            FailField(field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + text + "\"");
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    // The size limit also keeps the loop below within the four channels.
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        FailField(field, "expected a colour [r, g, b] or [r, g, b, a], found " + v.dump());
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            FailField(field, "expected a colour [r, g, b] or [r, g, b, a], found " + v.dump());
        }
        channels[i] = v[i].get<float>();
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
}

// Null clears the reference. A path is resolved at once, from the template's root if the context
// has one and otherwise from the scene's roots, so the object it names must already exist when the
// settings are read.
void SettingsReader::Read(const nlohmann::json& v, const std::string& field, ObjectRef& out) const {
    if (v.is_null()) {
        out.reset();
        return;
    }
    std::string path;
    Read(v, field, path);
    // Raised before the lookup, so the flag is set even when the path then leads nowhere.
    if (context_.named_object != nullptr) {
        *context_.named_object = true;
    }
    SceneObject* found = nullptr;
    if (context_.path_root != nullptr) {
        found = context_.path_root->FindChild(path, true);
        if (context_.inner_reference != nullptr) {
            *context_.inner_reference = true;
        }
    } else if (context_.scene_roots != nullptr) {
        // Splits "canvas/window/stars" into the root's name "canvas" and the rest "window/stars".
        // Without a slash the whole path is the root's name and the rest is empty.
        const size_t slash = path.find('/');
        const std::string_view first = std::string_view(path).substr(0, slash);
        const std::string_view rest =
            slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1);
        // Roots may share a name, so one that lacks the rest of the path does not end the search;
        // the first that has it wins.
        for (SceneObject* root : *context_.scene_roots) {
            if (root->Name() == first) {
                found = root->FindChild(rest, true);
                if (found != nullptr) {
                    break;
                }
            }
        }
    }
    if (found == nullptr) {
        FailField(field, "no object at the path \"" + path + "\"");
    }
    out = ObjectRef(found);
}

// Null gives an empty reference, and needs no scene. A name must be among the scene's templates.
void SettingsReader::Read(const nlohmann::json& v, const std::string& field, TemplateRef& out) const {
    if (v.is_null()) {
        out = TemplateRef();
        return;
    }
    std::string name;
    Read(v, field, name);
    const SceneData* scene = context_.scene.get();
    if (scene == nullptr) {
        FailField(field, "no templates to take \"" + name + "\" from");
    }
    auto it = scene->templates.find(name);
    if (it == scene->templates.end()) {
        FailField(field, "unknown template \"" + name + "\"");
    }
    out = TemplateRef(context_.scene, name, it->second);
}

// Null is refused here, unlike for objects and templates, because the text overload rejects it. A
// context without a scene gives the same error as an unknown name.
void SettingsReader::Read(const nlohmann::json& v, const std::string& field, ClipRef& out) const {
    std::string name;
    Read(v, field, name);
    const SceneData* scene = context_.scene.get();
    if (scene != nullptr) {
        if (auto it = scene->clips.find(name); it != scene->clips.end()) {
            out = it->second;
            return;
        }
    }
    FailField(field, "unknown animation clip \"" + name + "\"");
}

void SettingsReader::Read(const nlohmann::json& v, const std::string& field, OperationArg& out) const {
    if (v.is_null()) {
        out = OperationArg();
    } else if (v.is_number_integer()) {
        // Goes through the int overload for its range check and error message.
        int value = 0;
        Read(v, field, value);
        out = OperationArg(value);
    } else if (v.is_string()) {
        out = OperationArg(v.get<std::string>());
    } else {
        FailField(field, "expected a whole number or a text, found " + TypeName(v));
    }
}

} // namespace teatime
