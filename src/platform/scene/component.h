#pragma once

// Component: one piece of behaviour on a scene object. The engine calls, in this order:
//   ReadSettings (when made from scene data) -> Awake (when made) -> OnEnable (when it becomes active and
//   enabled) -> Start (before its first Update) -> Update (every frame while active and enabled)
//   -> OnDisable -> OnDestroy (when its object is disposed of, at the end of the frame).
// Awake runs whether or not the object is active; OnEnable, Start and Update wait until it is.
// OnSceneLoaded is called on every active component, kept-alive ones included, after a scene has loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/log/debug_log.h"
#include "platform/scene/handle.h"
#include "platform/scene/operation.h"
#include "platform/tasks/task_runner.h"

namespace teatime {

class Engine;
class SceneObject;
class SettingsReader;
class Transform;

class Component;
// Whether T has an Update of its own rather than the empty one of Component.
template <class T>
inline constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
// The same for Start.
template <class T>
inline constexpr bool kOverridesStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
// Makes components of the same type as `prototype`, with its settings: see Component(const Component&).
struct ComponentCopier {
    std::unique_ptr<Component> (*copy)(const Component& prototype);
    // The same, made in `room`: the room of a destroyed component of that type.
    Component* (*copy_into)(void* room, const Component& prototype);
    // Makes `component`, of the same type and disposed of, such a copy where it stands, by assignment: its
    // strings and lists keep their rooms. Null for a type that cannot be assigned (it is made anew in its
    // room instead). A type whose destructor does more than let its members go must not be assignable.
    void (*reset)(Component& component, const Component& prototype);
};

class Component : public Lifetime {
  public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    // Added to an object (always so for components the engine made).
    bool IsAttached() const { return object_ != nullptr; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    // The name it was registered under ("game_logic"), or the name given to AddComponent.
    const std::string& TypeName() const { return type_name_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void ReadSettings(SettingsReader& settings);
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnSceneLoaded(std::string_view scene_name) { (void)scene_name; }
    // The game's window went to the background or was minimised (false), or came back (true).
    virtual void OnFocusChanged(bool focused) { (void)focused; }
    // Frame skipping (tasks/frame_skip.h), for a component with an Update of its own: of the next `limit`
    // frames, how many in a row its Update would spend doing nothing but counting time (0, the default:
    // the next frame is due, and no frame is skipped while the component is live); and, once `frames`
    // such frames went by without Update, the additions those Updates would have made.
    virtual uint64_t IdleFrames(const FrameSteps& steps, uint64_t limit) const {
        (void)steps;
        (void)limit;
        return 0;
    }
    virtual void SkipFrames(const FrameSteps& steps, uint64_t frames) {
        (void)steps;
        (void)frames;
    }

    // Starts a task on this component's object; it ends with the object.
    TaskHandle StartTask(ResumableTask task);
    // Operations by name, for SendMessage, animation events and button actions. A second registration
    // under the same name replaces the first.
    void RegisterOperation(std::string name, OperationFn operation);
    void RegisterOperation(std::string name, std::function<void()> operation);
    bool HasOperation(std::string_view name) const;
    // Calls the operation if this component has it; true if it did.
    bool CallOperation(std::string_view name, const OperationArg& arg);

    template <class T> T* GetComponent() const;

    // The engine's own components that the frame loop, the point and UI queries, the draw list and the
    // transforms look for say what they are when made, so that none of them need cast every component.
    enum class EngineKind : uint8_t {
        other,
        animation,
        animator,
        box_collider,
        rect_transform,
        canvas,
        camera,
        sprite_renderer,
        line_renderer,
        ui_image,
        ui_text,
        ui_button,
        ui_toggle,
        ui_text_input,
    };
    EngineKind Kind() const { return engine_kind_; }

  protected:
    // One line to the log of this component's engine.
    void Log(std::string_view line, LogSeverity severity = LogSeverity::debug) const;

    explicit Component(EngineKind kind) : engine_kind_(kind) {}
    // A copy of a template's component whose settings have been read and which has not woken: the copy
    // takes the settings (every member of the derived type) and the enabled switch, and is not attached,
    // not awake, not started and has no operations.
    Component(const Component& prototype);
    // The same for a component that was disposed of (off the engine's lists): it stays on its object, in
    // its place, and becomes such a copy, every handle to what it was reading as empty.
    Component& operator=(const Component& prototype);
    // Clip players say when they start and stop playing, so that the frame loop advances only those playing.
    void SetClipPlaying(bool playing);

  private:
    friend class SceneObject;
    friend class Engine;
    friend class SceneBuilder;

    SceneObject* object_ = nullptr;
    std::string type_name_;
    EngineKind engine_kind_ = EngineKind::other;
    // Cleared for component types that have no Update of their own (known where the type is: the
    // registered factories and AddComponent<T>), so that the frame loop passes them over.
    bool has_update_ = true;
    // The same for Start: a component with neither waits on no list to be started.
    bool has_start_ = true;
    // Set by the registered factories for types that can be copied; null: instances are read from scene data.
    const ComponentCopier* copier_ = nullptr;
    bool enabled_ = true;
    bool awake_done_ = false;
    bool started_ = false;
    // OnEnable has been called and OnDisable not since.
    bool enable_notified_ = false;
    // On the engine's list of components to start or update.
    bool updating_listed_ = false;
    // A clip player that is playing.
    bool clip_playing_ = false;
    // Its place among its object's components.
    uint32_t slot_ = 0;
    // One with the argument or a plain one (neither: a place left by a component made anew in its room, for
    // its next registration under that name); shared, so that a call holds its operation without copying it
    // while the table may change.
    struct Operation {
        OperationFn with_arg;
        std::function<void()> plain;
        bool Registered() const { return with_arg || plain; }
    };
    std::vector<std::pair<std::string, std::shared_ptr<Operation>>> operations_;
    void RegisterOperation(std::string name, OperationFn with_arg, std::function<void()> plain);
};

} // namespace teatime
