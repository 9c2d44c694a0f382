#pragma once

// SceneObject: a named node of the scene tree with a transform, an active flag, a tag, ordered children
// and the components it owns. Objects are made by scene loading, by Engine::Instantiate from a template
// or by Engine::CreateObject, and disposed of with Engine::Destroy at the end of the frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/component.h"
#include "platform/scene/geometry.h"
#include "platform/scene/handle.h"

namespace teatime {

class Canvas;
class Engine;
class RectTransform;

// Position, scale and rotation relative to the parent. Objects under a canvas live in canvas space
// (reference pixels, origin at the canvas centre, y up); their local position is the anchored position of
// their RectTransform. All other objects live in world units, y up.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec2 local_position;
    Vec2 local_scale{1.0f, 1.0f};
    // Degrees counter-clockwise about the z axis.
    float local_rotation = 0.0f;

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    float WorldRotation() const;
    Vec2 WorldScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    SceneObject& Object() const { return *owner_; }

    // The inverse of the world matrix (through a canvas: of the identity).
    Affine2 WorldMatrixInverse() const;

  private:
    // Makes the local matrix anew when one of its fields has changed.
    void RefreshLocal() const;
    // The world matrix of an object that is no canvas, composed anew only when one of the local matrices
    // it is made from has changed; and its inverse.
    const Affine2& World() const;
    const Affine2& WorldInverse() const;

    SceneObject* owner_;
    // The last local matrix made and the bits of what it was made from (origin, rotation, scale): the
    // fields are open to every writer, so the cache is checked against them rather than told of changes.
    // Its stamp (from the engine, which never gives one twice) names that matrix; 0: none made yet.
    mutable std::array<uint32_t, 5> local_key_{};
    mutable Affine2 local_matrix_;
    mutable uint64_t local_stamp_ = 0;
    // The world matrix last composed and the stamps of the local matrices it was composed from: this
    // transform's, then each parent's up to a canvas or the root. A chain longer than the stamps kept is
    // composed anew every time. Its inverse is kept once asked for.
    static constexpr size_t kChainKept = 8;
    mutable std::array<uint64_t, kChainKept> world_stamps_{};
    mutable size_t world_chain_ = 0; // stamps kept; 0: no world matrix kept
    mutable Affine2 world_matrix_;
    mutable Affine2 world_inverse_;
    mutable bool inverse_kept_ = false;
};

class SceneObject : public Lifetime {
  public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& GetEngine() const { return *engine_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        SubtreeChanged();
    }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool ActiveSelf() const { return active_self_; }
    // Active itself and every parent active.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // Destroy was called on it or on a parent; it goes at the end of the frame.
    bool IsDestroyed() const;
    // Destroy was called on this object itself.
    bool DestroyCalled() const { return destroyed_; }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    RectTransform* GetRectTransform() const { return rect_transform_; }
    Canvas* GetCanvas() const { return canvas_; }

    SceneObject* Parent() const { return parent_; }
    // Moves this object under `parent` (null: to the roots of the scene it is in), as the last child.
    // With `keep_world_position` the world position, rotation and scale stay what they were.
    void SetParent(SceneObject* parent, bool keep_world_position = true);
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return children_[index].get(); }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // Last among its siblings: drawn over them on a canvas.
    void SetAsLastSibling();

    // The descendant at `path` ("window/stars/1"), each step the first child of that name. Inactive
    // children are passed over unless `include_inactive`. Null when there is none.
    SceneObject* FindChild(std::string_view path, bool include_inactive = false) const;
    // "canvas/window/stars/1": the names from the root down, for messages.
    std::string Path() const;
    // Changes whenever what FindChild could find from this object may have changed (an object under it
    // made, moved, renamed, destroyed or disposed of).
    uint64_t SubtreeVersion() const { return subtree_version_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // On this object or a descendant, depth-first; inactive descendants are passed over unless asked for.
    template <class T> T* GetComponentInChildren(bool include_inactive = false) const;
    template <class T> T* GetComponentInParent() const;
    // Adds a component; Awake runs at once (and OnEnable, if the object is active).
    template <class T, class... Args> T& AddComponent(Args&&... args);
    Component& AddComponent(std::unique_ptr<Component> component, std::string type_name);
    size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(size_t index) const { return *components_[index]; }

    // Calls the operation `name` on every component of this object that has it; false if none had it.
    bool SendMessage(std::string_view name, const OperationArg& arg = {});
    TaskHandle StartTask(ResumableTask task);
    void StopAllTasks();

  private:
    friend class Engine;
    friend class Component;
    friend class SceneBuilder;
    friend class RectTransform;
    friend class Canvas;

    // Adds a component without waking it.
    Component& Attach(std::unique_ptr<Component> component, std::string type_name);
    // Ties a component made anew in the room of its `slot` (the same type) to this object.
    void Reattach(Component& c, size_t slot);
    // Something changed under this object (or the object itself) that FindChild could see: here and above.
    void SubtreeChanged();
    // Brings OnEnable / OnDisable of this subtree's components in line with their activity.
    void NotifyActivation();
    void NotifyActivation(bool parent_active);

    Engine* engine_;
    std::string name_;
    std::string tag_;
    bool active_self_ = true;
    bool destroyed_ = false;
    // In the engine's scene (not a template's prototype, nor an object being built).
    bool in_scene_ = false;
    // In the scene, active in the hierarchy and not destroyed.
    bool live_ = false;
    // On the engine's list of objects to dispose of.
    bool awaiting_disposal_ = false;
    // A task was started on it: its disposal stops what is left of them (no search for the others).
    bool owns_tasks_ = false;
    // On the root of a template's copy: the template (its node in the scene data), which takes the tree
    // back when it is disposed of as it was made, to be its next copy.
    const nlohmann::json* copied_from_ = nullptr;
    // Grows along the scene's depth-first order; see Engine::AssignOrder.
    uint64_t order_ = 0;
    // The animation step during which it was made (0: none).
    uint64_t made_in_animation_step_ = 0;
    uint64_t subtree_version_ = 0;
    // Its place among its siblings when it was put there; those put or taken before it since move it.
    size_t sibling_hint_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* rect_transform_ = nullptr;
    Canvas* canvas_ = nullptr;
    Transform transform_;
};

template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

// The engine's own component types are final and say what they are, so finding one needs no cast.
template <class T>
concept EngineComponentType = std::is_final_v<T> && requires { T::kKind; };

template <class T> T* AsComponent(Component* c) {
    if constexpr (EngineComponentType<T>) {
        return c->Kind() == T::kKind ? static_cast<T*>(c) : nullptr;
    } else if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        // No other type derives from one of the engine's own.
        return c->Kind() == Component::EngineKind::other ? dynamic_cast<T*>(c) : nullptr;
    }
}
template <class T> const T* AsComponent(const Component* c) {
    return AsComponent<const T>(const_cast<Component*>(c));
}

template <class T> T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = AsComponent<T>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (auto* t = AsComponent<T>(c.get())) {
            found.push_back(t);
        }
    }
    return found;
}

template <class T> T* SceneObject::GetComponentInChildren(bool include_inactive) const {
    if (!include_inactive && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : children_) {
        if (!include_inactive && !child->ActiveSelf()) {
            continue;
        }
        if (T* found = child->GetComponentInChildren<T>(include_inactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T, class... Args> T& SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->has_update_ = kOverridesUpdate<T>;
    component->has_start_ = kOverridesStart<T>;
    T& ref = *component;
    AddComponent(std::move(component), std::string());
    return ref;
}

} // namespace teatime
