#pragma once

// Builds scene objects from scene data in three passes, so that settings can name any object of the tree:
// first every object and component (no settings yet), then every component reads its settings, then
// every component wakes (Awake) in the order of the file.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_data.h"
#include "platform/scene/scene_object.h"

namespace teatime {

class SceneBuilder {
  public:
    SceneBuilder(Engine& engine, std::shared_ptr<const SceneData> data);

    // One object and its subtree; `starts_template` makes it the root that its template's paths start from.
    // Throws SceneDataError.
    std::unique_ptr<SceneObject> BuildTree(const nlohmann::json& spec, const std::string& parent_path,
                                           bool starts_template);
    // Every component built so far reads its settings; `scene_roots` serves paths of the scene's own objects.
    // With `warn_unread`, settings that no component asked for are logged. `inner_reference`, when given,
    // is set when a setting named an object inside a template. Throws SceneDataError.
    void ReadSettings(const std::vector<SceneObject*>* scene_roots, bool warn_unread = false,
                      bool* inner_reference = nullptr);
    // Awake of every component built, in the order of the file.
    void Awake();
    // The components built so far, in the order of the file (the order Awake wakes them in).
    std::vector<Component*> Built() const;

    // A component built, with what its settings were read from; `named_object` once ReadSettings has
    // read a setting that names an object.
    struct Part {
        Component* component;
        const nlohmann::json* spec;
        std::string object_path;
        SceneObject* path_root;
        bool named_object = false;
    };
    // In the order of the file.
    const std::vector<Part>& Parts() const { return pending_; }

  private:
    using Pending = Part;

    std::unique_ptr<SceneObject> Build(const nlohmann::json& spec, const std::string& parent_path,
                                       SceneObject* template_root, bool starts_template, int depth);

    Engine& engine_;
    std::shared_ptr<const SceneData> data_;
    std::vector<Pending> pending_;
};

} // namespace teatime
