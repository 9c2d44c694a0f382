#include "platform/scene/scene_builder.h"

#include "platform/engine.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

namespace {
// Deep enough for any real layout; a template that includes itself stops here.
constexpr int kMaxDepth = 64;

Vec2 ReadScale(const nlohmann::json& v) {
    if (v.is_number()) {
        return {v.get<float>(), v.get<float>()};
    }
    return {v[0].get<float>(), v[1].get<float>()};
}
} // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::shared_ptr<const SceneData> data)
    : engine_(engine), data_(std::move(data)) {}

std::unique_ptr<SceneObject> SceneBuilder::BuildTree(const nlohmann::json& spec,
                                                     const std::string& parent_path, bool starts_template) {
    return Build(spec, parent_path, nullptr, starts_template, 0);
}

std::unique_ptr<SceneObject> SceneBuilder::Build(const nlohmann::json& spec, const std::string& parent_path,
                                                 SceneObject* template_root, bool starts_template,
                                                 int depth) {
    const std::string& file = data_->file;
    const std::string label = spec.contains("name") ? spec["name"].get<std::string>() : std::string();
    if (depth > kMaxDepth) {
        throw SceneDataError(SceneError{file, "", "", "",
                                        "objects nest more than " + std::to_string(kMaxDepth) +
                                            " levels deep (does a template include itself?)"});
    }
    std::unique_ptr<SceneObject> object;
    if (auto tmpl = spec.find("template"); tmpl != spec.end()) {
        const std::string name = tmpl->get<std::string>();
        auto found = data_->templates.find(name);
        if (found == data_->templates.end()) {
            throw SceneDataError(SceneError{file, parent_path.empty() ? label : parent_path + "/" + label, "",
                                            "template", "unknown template \"" + name + "\""});
        }
        object = Build(*found->second, parent_path, nullptr, true, depth + 1);
    } else {
        object = std::make_unique<SceneObject>(engine_, label);
        if (starts_template) {
            template_root = object.get();
        }
    }
    SceneObject& o = *object;
    if (!label.empty()) {
        o.name_ = label;
    }
    const std::string path = parent_path.empty() ? o.name_ : parent_path + "/" + o.name_;
    if (auto v = spec.find("tag"); v != spec.end()) {
        o.tag_ = v->get<std::string>();
    }
    if (auto v = spec.find("active"); v != spec.end()) {
        o.active_self_ = v->get<bool>();
    }
    if (auto v = spec.find("position"); v != spec.end()) {
        o.transform_.local_position = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    if (auto v = spec.find("scale"); v != spec.end()) {
        o.transform_.local_scale = ReadScale(*v);
    }
    if (auto v = spec.find("rotation"); v != spec.end()) {
        o.transform_.local_rotation = v->get<float>();
    }
    if (auto components = spec.find("components"); components != spec.end()) {
        for (size_t i = 0; i < components->size(); ++i) {
            const nlohmann::json& c = (*components)[i];
            const std::string type = c["type"].get<std::string>();
            auto factory = engine_.factories_.find(type);
            if (factory == engine_.factories_.end()) {
                throw SceneDataError(SceneError{file, path, "", "components[" + std::to_string(i) + "].type",
                                                "unknown component type \"" + type + "\""});
            }
            Component& made = o.Attach(factory->second(), type);
            made.enabled_ = c.value("enabled", true);
            pending_.push_back(Pending{&made, &c, path, template_root, false});
        }
    }
    if (auto children = spec.find("children"); children != spec.end()) {
        for (const nlohmann::json& child_spec : *children) {
            std::unique_ptr<SceneObject> child = Build(child_spec, path, template_root, false, depth + 1);
            child->parent_ = &o;
            child->sibling_hint_ = o.children_.size();
            o.children_.push_back(std::move(child));
        }
    }
    return object;
}

void SceneBuilder::ReadSettings(const std::vector<SceneObject*>* scene_roots, bool warn_unread,
                                bool* inner_reference) {
    for (Pending& p : pending_) {
        SettingsContext context;
        context.inner_reference = inner_reference;
        context.named_object = &p.named_object;
        context.scene = data_;
        context.object_path = p.object_path;
        context.component = p.component->TypeName();
        context.path_root = p.path_root;
        context.scene_roots = scene_roots;
        SettingsReader reader(*p.spec, context);
        p.component->ReadSettings(reader);
        if (!warn_unread) {
            continue;
        }
        for (const std::string& key : reader.UnreadKeys()) {
            if (key != "type" && key != "enabled") {
                engine_.Log(SceneError{data_->file, p.object_path, context.component, key,
                                       "not a setting of this component; ignored"}
                                .What());
            }
        }
    }
}

void SceneBuilder::Awake() {
    // Handles: an Awake may dispose of objects built here (at the end of the frame, so they still exist).
    for (const Pending& p : pending_) {
        p.component->awake_done_ = true;
        p.component->Awake();
    }
    pending_.clear();
}

std::vector<Component*> SceneBuilder::Built() const {
    std::vector<Component*> built;
    built.reserve(pending_.size());
    for (const Pending& p : pending_) {
        built.push_back(p.component);
    }
    return built;
}

} // namespace teatime
