#pragma once

// A scene file once parsed: its object tree, its templates and its animation clips. Templates and clips
// hold the parsed file alive, so objects kept across a scene change can still instantiate the templates
// and play the clips of the scene that made them.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_error.h"

namespace teatime {

struct AnimationClip;

struct SceneData {
    std::string name; // "game"
    std::string file; // "scenes/game.json"
    nlohmann::json root;
    std::map<std::string, const nlohmann::json*, std::less<>> templates;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;

    // Parses and checks the file's shape (the tree, names, templates, clips); component settings are
    // checked when the objects are built. Throws SceneDataError.
    static std::shared_ptr<const SceneData> Parse(std::string_view name, std::string_view json_text);
};

// A template of a scene file, by name. Empty when the scene names no such template.
class TemplateRef {
  public:
    TemplateRef() = default;
    TemplateRef(std::shared_ptr<const SceneData> scene, std::string name, const nlohmann::json* object)
        : scene_(std::move(scene)), name_(std::move(name)), object_(object) {}

    explicit operator bool() const { return object_ != nullptr; }
    const std::string& Name() const { return name_; }
    const SceneData* Scene() const { return scene_.get(); }
    const std::shared_ptr<const SceneData>& SceneShared() const { return scene_; }
    const nlohmann::json* Object() const { return object_; }

  private:
    std::shared_ptr<const SceneData> scene_;
    std::string name_;
    const nlohmann::json* object_ = nullptr;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

} // namespace teatime
