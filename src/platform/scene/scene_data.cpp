#include "platform/scene/scene_data.h"

#include <set>

#include "platform/anim/animation_clip.h"

namespace teatime {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& object_path, const std::string& field,
                       const std::string& message) {
    throw SceneDataError(SceneError{file, object_path, "", field, message});
}

const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "active", "position", "scale", "rotation", "components", "children", "template"};

// Checks the shape of one object and its children; settings are checked when the objects are built.
void CheckObject(const std::string& file, const nlohmann::json& object, const std::string& parent_path,
                 const std::string& where) {
    if (!object.is_object()) {
        Fail(file, parent_path, where, "expected an object, found " + std::string(object.type_name()));
    }
    auto name = object.find("name");
    const bool from_template = object.contains("template");
    if (name == object.end() && !from_template) {
        Fail(file, parent_path, where.empty() ? "name" : where + ".name", "every object needs a name");
    }
    if (name != object.end() && (!name->is_string() || name->get<std::string>().empty())) {
        Fail(file, parent_path, where.empty() ? "name" : where + ".name",
             "expected a name (a non-empty text)");
    }
    std::string label = name != object.end() ? name->get<std::string>() : object["template"].dump();
    if (label.find('/') != std::string::npos) {
        Fail(file, parent_path, where.empty() ? "name" : where + ".name", "a name cannot contain '/'");
    }
    const std::string path = parent_path.empty() ? label : parent_path + "/" + label;
    for (const auto& [key, value] : object.items()) {
        if (!kObjectKeys.contains(key)) {
            Fail(file, path, key,
                 "unknown key (an object has name, tag, active, position, scale, rotation, "
                 "components, children, template)");
        }
    }
    auto check_type = [&](const char* key, bool ok, const char* wanted) {
        if (object.contains(key) && !ok) {
            Fail(file, path, key, std::string("expected ") + wanted + ", found " + object[key].dump());
        }
    };
    auto is_vec2 = [](const nlohmann::json& v) {
        return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
    };
    check_type("tag", object.value("tag", nlohmann::json("")).is_string(), "a text");
    check_type("template", object.value("template", nlohmann::json("")).is_string(), "a template name");
    check_type("active", object.value("active", nlohmann::json(true)).is_boolean(), "true or false");
    check_type("position", is_vec2(object.value("position", nlohmann::json::array({0, 0}))), "[x, y]");
    const nlohmann::json scale = object.value("scale", nlohmann::json(1));
    check_type("scale", scale.is_number() || is_vec2(scale), "[x, y] or a number");
    check_type("rotation", object.value("rotation", nlohmann::json(0)).is_number(), "a number of degrees");
    if (auto components = object.find("components"); components != object.end()) {
        if (!components->is_array()) {
            Fail(file, path, "components", "expected an array of components");
        }
        for (size_t i = 0; i < components->size(); ++i) {
            const nlohmann::json& c = (*components)[i];
            const std::string field = "components[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                Fail(file, path, field, "expected a component object {\"type\": ...}");
            }
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) {
                Fail(file, path, field + ".type", "every component needs a type name");
            }
            if (auto enabled = c.find("enabled"); enabled != c.end() && !enabled->is_boolean()) {
                Fail(file, path, field + ".enabled", "expected true or false");
            }
        }
    }
    if (auto children = object.find("children"); children != object.end()) {
        if (!children->is_array()) {
            Fail(file, path, "children", "expected an array of objects");
        }
        for (size_t i = 0; i < children->size(); ++i) {
            CheckObject(file, (*children)[i], path, "children[" + std::to_string(i) + "]");
        }
    }
}

} // namespace

std::shared_ptr<const SceneData> SceneData::Parse(std::string_view name, std::string_view json_text) {
    auto data = std::make_shared<SceneData>();
    data->name = std::string(name);
    data->file = "scenes/" + data->name + ".json";
    const std::string& file = data->file;
    try {
        data->root = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(file, "", "", std::string("not valid JSON: ") + e.what());
    }
    const nlohmann::json& root = data->root;
    if (!root.is_object()) {
        Fail(file, "", "", "a scene file holds one JSON object");
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "objects" && key != "templates" && key != "clips") {
            Fail(file, "", key, "unknown key (a scene has objects, templates, clips)");
        }
    }
    if (auto clips = root.find("clips"); clips != root.end()) {
        if (!clips->is_object()) {
            Fail(file, "", "clips", "expected an object of clips by name");
        }
        for (const auto& [clip_name, clip] : clips->items()) {
            data->clips.emplace(clip_name,
                                std::make_shared<AnimationClip>(AnimationClip::Parse(file, clip_name, clip)));
        }
    }
    if (auto templates = root.find("templates"); templates != root.end()) {
        if (!templates->is_object()) {
            Fail(file, "", "templates", "expected an object of templates by name");
        }
        for (auto it = templates->begin(); it != templates->end(); ++it) {
            CheckObject(file, it.value(), "templates", it.key());
            data->templates.emplace(it.key(), &it.value());
        }
    }
    if (auto objects = root.find("objects"); objects != root.end()) {
        if (!objects->is_array()) {
            Fail(file, "", "objects", "expected an array of objects");
        }
        for (size_t i = 0; i < objects->size(); ++i) {
            CheckObject(file, (*objects)[i], "", "objects[" + std::to_string(i) + "]");
        }
    }
    return data;
}

} // namespace teatime
