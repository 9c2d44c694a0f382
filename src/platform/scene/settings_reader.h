#pragma once

// Reads a component's settings from scene data, with errors that name the file, the object path, the
// component and the field. Optional fields (Get) keep the member's default when absent; required fields
// (Require) fail when absent. A value of the wrong type always fails.
//
//   void game_logic::ReadSettings(SettingsReader& s) {
//       s.Get("cells_offcet", cells_offcet);        // a number
//       s.Require("grid_elem", grid_elem);          // a template, by name
//       s.Get("selector", selector);                // an object, by path
//   }
//
// Object paths: in the scene's own objects a path starts at a root object ("canvas/window/stars/1"); in a
// template it starts at the template's root ("ico"; "." is the root itself). A component reference
// (Handle<T>) is an object path whose object must carry a T.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/color.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_object.h"

namespace teatime {

struct SettingsContext {
    std::shared_ptr<const SceneData> scene;
    std::string object_path;
    std::string component;
    // Where object paths start: the template instance's root, or null for the scene's roots.
    SceneObject* path_root = nullptr;
    // The roots of the scene being built, for paths from the scene's roots.
    const std::vector<SceneObject*>* scene_roots = nullptr;
    // Set, when given, once a setting names an object inside the template (from `path_root`).
    bool* inner_reference = nullptr;
    // Set, when given, once a setting names any object.
    bool* named_object = nullptr;
};

class SettingsReader {
  public:
    SettingsReader(const nlohmann::json& node, const SettingsContext& context, std::string field_prefix = {});

    bool Has(std::string_view key) const;
    template <class T> void Get(std::string_view key, T& out) const {
        if (const nlohmann::json* v = Find(key)) {
            Read(*v, FieldName(key), out);
        }
    }
    template <class T> void Require(std::string_view key, T& out) const {
        const nlohmann::json* v = Find(key);
        if (v == nullptr) {
            Fail(key, "is required but missing");
        }
        Read(*v, FieldName(key), out);
    }
    // A text field that must be one of `choices`.
    template <class E>
    void GetEnum(std::string_view key, E& out,
                 std::initializer_list<std::pair<std::string_view, E>> choices) const {
        const nlohmann::json* v = Find(key);
        if (v == nullptr) {
            return;
        }
        std::string text;
        Read(*v, FieldName(key), text);
        for (const auto& [name, value] : choices) {
            if (name == text) {
                out = value;
                return;
            }
        }
        std::string names;
        for (const auto& choice : choices) {
            names += (names.empty() ? "" : ", ") + std::string(choice.first);
        }
        Fail(key, "\"" + text + "\" is not one of " + names);
    }
    // A nested object of settings (required).
    SettingsReader Child(std::string_view key) const;
    // An array of objects; empty when absent.
    std::vector<SettingsReader> Items(std::string_view key) const;
    // Stops reading with an error about `key`: for values of the right type that make no sense.
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;

    // Keys of this object that no Get, Require, Has or Child has asked for: most likely misspelt.
    std::vector<std::string> UnreadKeys() const;

    const nlohmann::json& Json() const { return node_; }
    const SettingsContext& Context() const { return context_; }

    // One value of each supported kind; `field` names it in errors.
    void Read(const nlohmann::json& v, const std::string& field, bool& out) const;
    void Read(const nlohmann::json& v, const std::string& field, int& out) const;
    void Read(const nlohmann::json& v, const std::string& field, float& out) const;
    void Read(const nlohmann::json& v, const std::string& field, double& out) const;
    void Read(const nlohmann::json& v, const std::string& field, std::string& out) const;
    // [x, y]
    void Read(const nlohmann::json& v, const std::string& field, Vec2& out) const;
    // [r, g, b] or [r, g, b, a], channels 0..1, or "#rrggbb" / "#rrggbbaa"
    void Read(const nlohmann::json& v, const std::string& field, Color& out) const;
    void Read(const nlohmann::json& v, const std::string& field, ObjectRef& out) const;
    void Read(const nlohmann::json& v, const std::string& field, TemplateRef& out) const;
    void Read(const nlohmann::json& v, const std::string& field, ClipRef& out) const;
    void Read(const nlohmann::json& v, const std::string& field, OperationArg& out) const;
    template <class C> void Read(const nlohmann::json& v, const std::string& field, Handle<C>& out) const {
        ObjectRef object;
        Read(v, field, object);
        if (!object) {
            out.reset();
            return;
        }
        C* component = object->GetComponent<C>();
        if (component == nullptr) {
            FailField(field, "object \"" + object->Path() + "\" has no component of the kind wanted here");
        }
        out = Handle<C>(component);
    }
    template <class T>
    void Read(const nlohmann::json& v, const std::string& field, std::vector<T>& out) const {
        if (!v.is_array()) {
            FailField(field, "expected an array, found " + std::string(v.type_name()));
        }
        std::vector<T> values(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            Read(v[i], field + "[" + std::to_string(i) + "]", values[i]);
        }
        out = std::move(values);
    }

    [[noreturn]] void FailField(const std::string& field, std::string_view message) const;

  private:
    const nlohmann::json* Find(std::string_view key) const;
    std::string FieldName(std::string_view key) const;

    const nlohmann::json& node_;
    const SettingsContext& context_;
    std::string prefix_;
    // The values read so far, for UnreadKeys.
    mutable std::vector<const nlohmann::json*> asked_;
};

} // namespace teatime
