#pragma once

// Engine: the scene, the frame loop and the services every component reaches through its object.
//
// One frame (Step):
//   1. input: the backend fills the input model; UI presses, clicks and text focus are handled; when the
//      window went to the background or came back, the sounds are held or let go and every active
//      component hears of it (OnFocusChanged)
//   2. tasks: every started task whose wait is over is resumed, in the order the tasks were started
//   3. update: Start for components that have not started, then Update of every active, enabled component
//   4. animation: animation and animator components advance and fire their events
//   5. disposal: objects given to Destroy are disposed of (their tasks stop, OnDestroy runs, handles empty)
//   6. scene change: a scene asked for with LoadScene replaces the current one
//   7. end-of-frame hooks, in the order they were added (the preferences store writes here)
//   8. drawing: the draw list is built and handed to the backend
// Delta time is the backend's frame time (a fixed 1/target_frame_rate in the headless backend), at most
// kMaxFrameDelta seconds, times the time scale.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/input/input.h"
#include "platform/log/debug_log.h"
#include "platform/render/draw_list.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_data.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_object.h"
#include "platform/tasks/task_runner.h"

namespace teatime {

class Camera;
class Canvas;

// Returns the JSON text of assets/scenes/<name>.json, or nothing when there is no such scene.
using SceneSource = std::function<std::optional<std::string>(std::string_view scene_name)>;
using ComponentFactory = std::function<std::unique_ptr<Component>()>;

inline constexpr double kMaxFrameDelta = 1.0 / 3.0;

// ComponentCopier::reset for a component type: assignment where the type can be assigned.
template <class T> constexpr auto ResetOf() -> void (*)(Component&, const Component&) {
    if constexpr (std::is_copy_assignable_v<T>) {
        return [](Component& component, const Component& prototype) {
            static_cast<T&>(component) = static_cast<const T&>(prototype);
        };
    } else {
        return nullptr;
    }
}

class Engine {
  public:
    explicit Engine(Backend& backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Backend& GetBackend() const { return *backend_; }

    // Ends the game in progress as the destructor does (every task stopped, then every object disposed of
    // with its OnDestroy, kept-alive ones included) and brings the engine back to how it was made: frame 0,
    // no time passed, no input, no end-of-frame hooks, no services, no scene source, the log on standard
    // error, the default frame rate and time scale. What stays is what a game cannot change: the
    // registered component types and the templates compiled so far, so that a scene loaded again from the
    // same data skips that work. The next game on the engine plays exactly as it would on a new one. Not
    // during a frame (refused with a log line).
    void Reset();

    // Services handed in by the application (preferences, files, log, random source...), by type. They must
    // outlive the engine: the objects' OnDestroy still runs when the engine goes.
    template <class T> void Provide(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T> T* Get() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Runs at the end of every frame after disposal; returns an id for RemoveEndOfFrameHook.
    int AddEndOfFrameHook(std::function<void()> hook);
    void RemoveEndOfFrameHook(int id);

    void SetSceneSource(SceneSource source) { scene_source_ = std::move(source); }
    // The log of this engine's game: its own diagnostics (a scene that failed to load, a task that threw)
    // and every line its components log; standard error until a sink is set. Two engines in one process
    // log to their own sinks.
    void SetLogSink(LogWriter sink) { log_sink_ = std::move(sink); }
    void Log(std::string_view line, LogSeverity severity = LogSeverity::debug) const;
    // A writer that logs through this engine, for code that logs without a component (the file readers).
    LogWriter Logger() const {
        return LogWriter::Function(
            [this](LogSeverity severity, std::string_view line) { Log(line, severity); });
    }

    // Component types that scene data can name. The engine's own are registered already: "camera",
    // "canvas", "rect_transform", "sprite_renderer", "line_renderer", "ui_image", "ui_text", "ui_button",
    // "ui_toggle", "ui_text_input", "box_collider_2d", "animation", "animator", "audio_source".
    template <class T> void RegisterComponent(std::string type_name) {
        RegisterComponentFactory(std::move(type_name), [] {
            auto component = std::make_unique<T>();
            component->has_update_ = kOverridesUpdate<T>;
            component->has_start_ = kOverridesStart<T>;
            if constexpr (std::is_copy_constructible_v<T>) {
                static constexpr ComponentCopier kCopier{
                    [](const Component& prototype) -> std::unique_ptr<Component> {
                        return std::make_unique<T>(static_cast<const T&>(prototype));
                    },
                    [](void* room, const Component& prototype) -> Component* {
                        return ::new (room) T(static_cast<const T&>(prototype));
                    },
                    ResetOf<T>()};
                component->copier_ = &kCopier;
            }
            return component;
        });
    }
    void RegisterComponentFactory(std::string type_name, ComponentFactory factory);
    bool IsComponentRegistered(std::string_view type_name) const;

    // Scenes. LoadScene replaces the current scene at the end of this frame (objects kept alive with
    // DontDestroyOnLoad stay); a scene that cannot be loaded leaves the current one and logs why.
    void LoadScene(std::string name);
    // Loads at once, through the scene source; on failure the current scene stays and `error` says why.
    // Only between frames (the application's start, tests); components use LoadScene.
    bool LoadSceneNow(std::string_view name, SceneError* error = nullptr);
    // Loads the given text as scene `name` at once (tests and tools).
    bool LoadSceneFromText(std::string_view name, std::string_view json_text, SceneError* error = nullptr);
    // Loads scene data parsed once with SceneData::Parse (tools that load one scene many times).
    bool LoadSceneData(std::shared_ptr<const SceneData> data, SceneError* error = nullptr);
    const std::string& SceneName() const { return scene_name_; }
    // A template of the current scene; empty when it has none of that name.
    TemplateRef FindTemplate(std::string_view name) const;

    // A new object from a template, under `parent` (null: a root of the current scene), at a world
    // position (canvas space under a canvas). Awake of its components has run when it returns.
    // Null (and a log line) when the template's settings cannot be read.
    // A template is built and its settings read once, when its scene loads (or at its first use, for a
    // template of an earlier scene); every instance is a copy of that prototype, woken in the order of the
    // file. A template some of whose components cannot be copied, or whose settings name objects inside
    // it, is read from the scene data for every instance.
    SceneObject* Instantiate(const TemplateRef& tmpl, Vec2 world_position, SceneObject* parent = nullptr);
    // The same, keeping the template's own local position.
    SceneObject* Instantiate(const TemplateRef& tmpl, SceneObject* parent);
    // A new empty object.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Disposes of the object and its children at the end of the frame.
    void Destroy(SceneObject* object);
    // Keeps a root object (a non-root is first moved to the roots) alive across scene changes.
    void DontDestroyOnLoad(SceneObject* object);

    // Finding. Searches cover the current scene and then the kept-alive objects, depth-first in scene
    // order; objects waiting for disposal are never found. Inactive objects are found only when asked.
    template <class T> T* FindObjectOfType(bool include_inactive = false) const {
        T* found = nullptr;
        VisitObjects(include_inactive, [&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
        std::vector<T*> found;
        VisitObjects(include_inactive, [&](SceneObject& o) {
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                if (T* t = AsComponent<T>(&o.ComponentAt(i))) {
                    found.push_back(t);
                }
            }
            return true;
        });
        return found;
    }
    SceneObject* FindWithTag(std::string_view tag, bool include_inactive = false) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag, bool include_inactive = false) const;
    // "canvas/window": a root by name, then children by name.
    SceneObject* Find(std::string_view path, bool include_inactive = false) const;
    // Calls `visit` on objects in scene order until it returns false.
    void ForEachObject(bool include_inactive, const std::function<bool(SceneObject&)>& visit) const;
    // Current scene roots, then kept-alive roots.
    std::vector<SceneObject*> Roots() const;
    // ForEachObject for a visitor known where it is called.
    template <class Visit> void VisitObjects(bool include_inactive, Visit&& visit) const {
        // Roots added meanwhile are not visited.
        for (const auto* roots : {&SceneRoots(), &kept_alive_}) {
            const size_t count = roots->size();
            for (size_t i = 0; i < count && i < roots->size(); ++i) {
                if (!VisitTree(*(*roots)[i], include_inactive, visit)) {
                    return;
                }
            }
        }
    }

    // Calls the operation on every component of `object` that has it; false when none has it or there is
    // no object.
    bool SendMessage(SceneObject* object, std::string_view name, const OperationArg& arg = {});

    // Tasks end with their object; see tasks/resumable_task.h.
    TaskHandle StartTask(SceneObject& owner, ResumableTask task);
    // A task that ends with its object or, sooner, when `lifetime` expires: work on something that lives
    // shorter than the object (the board of one level on the board's object). It is not resumed again
    // once `lifetime` has expired, and its frame is destroyed in the next tasks step.
    TaskHandle StartTask(SceneObject& owner, std::weak_ptr<char> lifetime, ResumableTask task);
    void StopTask(const TaskHandle& task);
    void StopTasks(SceneObject& owner);
    size_t RunningTaskCount() const { return tasks_.RunningCount(); }

    // Time.
    float DeltaTime() const { return static_cast<float>(delta_ * time_scale_); }
    float UnscaledDeltaTime() const { return static_cast<float>(delta_); }
    float TimeScale() const { return static_cast<float>(time_scale_); }
    void SetTimeScale(float scale);
    // Seconds of game time (scaled) and real time since the engine started.
    double GameTime() const { return game_time_; }
    double RealTime() const { return real_time_; }
    // Frames begun so far; the first frame is frame 1.
    uint64_t FrameCount() const { return frame_; }
    // Objects made (by scene loading, Instantiate or CreateObject) and disposed of since the engine started.
    uint64_t ObjectsMade() const { return objects_made_; }
    uint64_t ObjectsDisposed() const { return objects_disposed_; }
    int TargetFrameRate() const { return target_frame_rate_; }
    void SetTargetFrameRate(int frames_per_second);

    // The frame loop.
    void Step();
    void RunFrames(int frames);
    // Runs frames until `done` holds (checked after each frame) or `max_frames` have run; true if it held.
    bool RunUntil(const std::function<bool()>& done, int max_frames);
    // Runs until Quit or the backend asks to stop.
    void Run();
    // Between frames of a run without a window: steps over the coming frames in which nothing is due, at
    // most `limit` of them, and returns how many (see tasks/frame_skip.h). The clocks, the frame count and
    // everything that let the frames pass stand as if those frames had run. 0 whenever anything would
    // happen in the next frame, or the backend draws or paces its frames.
    uint64_t SkipIdleFrames(uint64_t limit);
    void Quit() { quit_ = true; }
    bool QuitRequested() const;

    const Input& GetInput() const { return input_; }
    // The player's input is also written to `recording` from the next event on (none: it stops).
    void SetInputRecorder(InputRecording* recording) { input_.SetRecorder(recording); }
    ScreenSize GetScreenSize() const { return backend_->GetScreenSize(); }
    // The first active camera in scene order.
    Camera* MainCamera() const;

    // The object of the topmost active collider at a world point (by the sorting order of a sprite on the
    // same object, then scene order); null when none.
    SceneObject* OverlapPoint(Vec2 world_point) const;
    // Every object with an active collider there, topmost first, into `objects` (its room is reused).
    void OverlapPointAll(Vec2 world_point, std::vector<SceneObject*>& objects) const;
    // The topmost UI element under a screen point that catches the pointer (a button, toggle, text input,
    // or an image or text marked as a raycast target); null when none.
    SceneObject* UiHitTest(Vec2 screen_point) const;
    bool IsPointerOverUi() const;
    // Whether the pointer's press held now (or its last one) began over UI that catches the pointer: such
    // a press belongs to the interface for as long as it is held, not to what lies under it in the world.
    bool PressBeganOverUi() const { return press_over_ui_; }

    // What the last frame drew.
    const DrawList& LastDrawList() const { return last_draw_; }

  private:
    struct Scene;
    const std::vector<std::unique_ptr<SceneObject>>& SceneRoots() const;
    // Depth-first from `o`; a destroyed or (unless asked for) inactive object is passed over with its
    // subtree. False once `visit` has returned false.
    template <class Visit> static bool VisitTree(SceneObject& o, bool include_inactive, Visit& visit) {
        if (o.DestroyCalled() || (!include_inactive && !o.ActiveSelf())) {
            return true;
        }
        if (!visit(o)) {
            return false;
        }
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            if (!VisitTree(*o.Child(i), include_inactive, visit)) {
                return false;
            }
        }
        return true;
    }
    struct Prototype;
    // The prototype of a template, compiled now if it has not been; throws SceneDataError.
    Prototype& PrototypeOf(const TemplateRef& tmpl);
    std::unique_ptr<Prototype> CompilePrototype(const std::shared_ptr<const SceneData>& scene,
                                                const nlohmann::json& spec, bool warn_unread);
    // A copy of a prototype's object tree; its components, in tree order, are added to `made`. Those marked
    // in `made_anew` (by their place in tree order) are made by their factory instead, their settings unread.
    std::unique_ptr<SceneObject> CopyTree(const SceneObject& prototype, std::vector<Component*>& made,
                                          const std::vector<bool>* made_anew = nullptr);
    // A scene's objects built and read once, for a scene loaded again and again from the same data.
    struct ScenePrototype;
    // Throws SceneDataError.
    std::unique_ptr<ScenePrototype> CompileScene(const std::shared_ptr<const SceneData>& data);
    // The scene's roots copied into `roots`, the components made anew read from the file (their paths
    // naming the copy's objects), and every component in the file's order into `to_wake`. Throws
    // SceneDataError.
    void CopyScene(const ScenePrototype& scene, std::vector<std::unique_ptr<SceneObject>>& roots,
                   std::vector<Component*>& to_wake);
    // The prototype that takes a template's copy being disposed of back, for its next instance; null when
    // the object is no copy, is no longer its template's shape, or enough copies are kept.
    Prototype* TakesBack(const SceneObject& root);
    // Such a copy, taken out of the scene, made a new copy of its template in the room it has (the objects
    // as the prototype's, each component assigned the prototype's or destroyed and copied anew, every
    // handle to it empty) and kept as the prototype's spare.
    void Recycle(Prototype& prototype, std::unique_ptr<SceneObject> root);
    // The copies under `o` (deepest and last first) taken out, each back to its prototype: a disposed
    // tree gives back the copies made under it, the scene's at its end.
    void RecycleCopiesUnder(SceneObject& o);
    // Where an object's owning pointer lives: its parent's children, or a list of roots.
    std::vector<std::unique_ptr<SceneObject>>& ContainerOf(const SceneObject& object);
    std::unique_ptr<SceneObject> TakeOut(SceneObject& object);
    // Where an object stands in the list that holds it (its parent's children or a list of roots).
    static size_t PlaceOf(const std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject& object);
    // Under `parent` as its last child; null: the roots of the current scene (or the kept-alive roots).
    void PutIn(std::unique_ptr<SceneObject> object, SceneObject* parent, bool kept_alive = false);
    // The frame's draw list, refilled in place: in a frame that draws what the last one drew, the items,
    // their sprite names, texts and points reuse the room they had.
    void BuildDrawList(DrawList& list) const;
    // A world renderer seen by the camera as the draw list gathers them, with its place in the drawing order
    // (sorting order, then the order it was gathered in).
    struct WorldDrawable {
        int order;
        uint32_t gathered;
        const Component* renderer;
        Affine2 world;
    };
    void GatherWorldDrawables(const SceneObject& object) const;
    // Active objects under canvases, in the order their UI draws: every enabled canvas by its sorting order
    // (scene order among equals), a canvas inside another one included, each with its objects in hierarchy
    // order but for the trees of the canvases inside it, which draw at their own place.
    const std::vector<SceneObject*>& CanvasObjectsInDrawOrder() const;
    bool IsKeptAlive(const SceneObject& object) const;
    void HandleUiInput();
    void FollowWindowFocus();
    // Calls `fn` on every active, enabled component of the scene and the kept-alive objects; components
    // that `fn` disposes of or deactivates are passed over.
    void TellActiveComponents(const std::function<void(Component&)>& fn);
    // Scene order. Every object in the scene carries a key that grows along the depth-first order of the
    // scene (the current scene's roots, then the kept-alive ones), and the frame's component lists are kept
    // sorted by it (then by the component's place on its object) as objects come, go and move.
    // Keys for an object just put at its place, and its subtree (all keys are given anew when there is no
    // room between its neighbours).
    void AssignOrder(SceneObject& object);
    void RenumberAll();
    // The object and its subtree join (leave) the scene: their components join (leave) the lists.
    void Enlist(SceneObject& object, bool parent_live);
    void Delist(SceneObject& object);
    void EnlistComponent(Component& component);
    // The update list holds the components of live objects that have yet to start or have an Update of
    // their own; these put a component (every component of an object whose liveness changed) in or out.
    void ListForUpdate(Component& component);
    void LiveChanged(SceneObject& object);
    // A clip player started or stopped playing.
    void ClipPlayingChanged(Component& component);
    static bool InSceneOrder(const Component* a, const Component* b);
    static void InsertSorted(std::vector<Component*>& list, Component* component);
    static void EraseSorted(std::vector<Component*>& list, const Component* component);
    void UpdateComponents();
    void AdvanceAnimations();
    void DisposeDestroyed();
    void SwitchScene();
    bool ReplaceScene(std::shared_ptr<const SceneData> data, SceneError* error);
    SceneObject* MakeFromTemplate(const TemplateRef& tmpl, SceneObject* parent, const Vec2* world_position);
    TaskClock Clock() const;
    // Every task stopped, then every object disposed of (the destructor and Reset).
    void DisposeAll();

    Backend* backend_;
    Input input_;
    // The window's focus as the components last heard of it.
    bool focused_ = true;
    TaskRunner tasks_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::pair<int, std::shared_ptr<std::function<void()>>>> end_of_frame_hooks_;
    std::vector<std::shared_ptr<std::function<void()>>> hooks_this_frame_;
    int next_hook_id_ = 1;
    SceneSource scene_source_;
    LogWriter log_sink_;
    std::unordered_map<std::string, ComponentFactory> factories_;

    // By template (its node in the scene data): the current scene's templates, and those of earlier
    // scenes used since it loaded.
    std::map<const nlohmann::json*, std::unique_ptr<Prototype>> prototypes_;
    std::unique_ptr<Scene> scene_;
    // The scene data last loaded, and once it is loaded a second time its prototype, which later loads of
    // it copy (a first load reads the file: the game parses its scenes anew for every load).
    std::weak_ptr<const SceneData> loaded_once_;
    std::unique_ptr<ScenePrototype> scene_prototype_;
    std::vector<std::unique_ptr<SceneObject>> kept_alive_;
    std::string scene_name_;
    std::optional<std::string> pending_scene_;
    // Objects given to Destroy and not yet disposed of, and buffers the disposal reuses.
    std::vector<SceneObject*> destroyed_;
    std::vector<SceneObject*> doomed_buffer_;
    std::vector<SceneObject*> disposed_buffer_;
    std::vector<void*> rooms_buffer_;
    // Instantiate's lists of the components it made, one for each instantiation in progress.
    std::deque<std::vector<Component*>> made_buffers_;
    size_t instantiating_ = 0;
    // Buffers of the UI queries and the draw list (which call nothing outside the engine).
    mutable std::vector<std::pair<SceneObject*, int>> canvas_buffer_;
    mutable std::vector<SceneObject*> canvas_objects_;
    mutable std::vector<WorldDrawable> world_drawables_;
    // In scene order: the components of live objects still to start or with an Update of their own; the
    // clip players that are playing, the box colliders and the canvases of every object in the scene,
    // active or not.
    std::vector<Component*> updating_;
    std::vector<Component*> playing_;
    std::vector<Component*> colliders_;
    std::vector<Component*> canvases_;
    // The components one step of the frame works through: those of the lists whose objects were live when
    // the step began (a reused buffer).
    std::vector<Component*> step_components_;
    // The animation step in progress (counted), and how far it has come in step_components_.
    uint64_t animation_step_ = 0;
    bool in_animation_step_ = false;
    size_t animation_cursor_ = 0;

    // Stamps given to the local matrices of transforms as they are made, never the same twice in the
    // engine's life: a world matrix composed from them is kept while every one of its stamps holds.
    uint64_t matrix_stamps_ = 0;
    // The component that kept frames from being skipped when last asked (SkipIdleFrames).
    Handle<Component> skip_blocker_;

    double delta_ = 0.0;
    double time_scale_ = 1.0;
    double game_time_ = 0.0;
    double real_time_ = 0.0;
    uint64_t frame_ = 0;
    uint64_t objects_made_ = 0;
    uint64_t objects_disposed_ = 0;
    static constexpr int kDefaultFrameRate = 30;
    int target_frame_rate_ = kDefaultFrameRate;
    bool quit_ = false;
    bool in_frame_ = false;

    ObjectRef ui_pressed_;
    ObjectRef ui_focused_;
    bool press_over_ui_ = false;
    DrawList last_draw_;

    friend class SceneObject;
    friend class Transform;
    friend class Component;
    friend class SceneBuilder;
};

} // namespace teatime
