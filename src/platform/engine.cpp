#include "platform/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/line_renderer.h"
#include "platform/render/rect_transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_text.h"
#include "platform/render/ui_text_input.h"
#include "platform/render/ui_toggle.h"
#include "platform/scene/box_collider_2d.h"
#include "platform/scene/scene_builder.h"

namespace teatime {

namespace {
// A disposal may dispose of more (OnDestroy destroying other objects); this many rounds per frame at most.
constexpr int kDisposalRounds = 16;
// How much darker a pressed button's image draws.
constexpr float kPressedShade = 0.8f;
} // namespace

struct Engine::Scene {
    std::shared_ptr<const SceneData> data;
    std::vector<std::unique_ptr<SceneObject>> roots;
};

struct Engine::Prototype {
    std::shared_ptr<const SceneData> scene;
    // Built and with its settings read; never woken and never in the scene.
    std::unique_ptr<SceneObject> root;
    // The components in tree order (an object's own, then its children's), by the order the file wakes them.
    std::vector<size_t> awake_order;
    // Every component can be copied and no setting names an object inside the template.
    bool copyable = true;
};

namespace {
void CollectComponents(const SceneObject& o, std::vector<Component*>& out) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        out.push_back(&o.ComponentAt(i));
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        CollectComponents(*o.Child(i), out);
    }
}
} // namespace

Engine::Engine(Backend& backend) : backend_(&backend), scene_(std::make_unique<Scene>()) {
    RegisterComponent<Camera>("camera");
    RegisterComponent<Canvas>("canvas");
    RegisterComponent<RectTransform>("rect_transform");
    RegisterComponent<SpriteRenderer>("sprite_renderer");
    RegisterComponent<LineRenderer>("line_renderer");
    RegisterComponent<UiImage>("ui_image");
    RegisterComponent<UiText>("ui_text");
    RegisterComponent<UiButton>("ui_button");
    RegisterComponent<UiToggle>("ui_toggle");
    RegisterComponent<UiTextInput>("ui_text_input");
    RegisterComponent<BoxCollider2D>("box_collider_2d");
    RegisterComponent<Animation>("animation");
    RegisterComponent<Animator>("animator");
    RegisterComponent<AudioSource>("audio_source");
    tasks_.SetErrorSink([this](const std::string& message) { Log(message, LogSeverity::error); });
}

Engine::~Engine() {
    // Tasks go first, while every object they may touch still exists; then the objects, each with OnDestroy.
    tasks_.StopAll();
    for (auto& root : scene_->roots) {
        root->destroyed_ = true;
    }
    for (auto& root : kept_alive_) {
        root->destroyed_ = true;
    }
    destroy_pending_ = true;
    DisposeDestroyed();
    scene_->roots.clear();
    kept_alive_.clear();
    tasks_.StopAll();
}

void Engine::Log(std::string_view line, LogSeverity severity) const {
    WriteLine(log_sink_, line, severity);
}

int Engine::AddEndOfFrameHook(std::function<void()> hook) {
    const int id = next_hook_id_++;
    end_of_frame_hooks_.emplace_back(id, std::move(hook));
    return id;
}

void Engine::RemoveEndOfFrameHook(int id) {
    std::erase_if(end_of_frame_hooks_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::RegisterComponentFactory(std::string type_name, ComponentFactory factory) {
    factories_[std::move(type_name)] = std::move(factory);
}

bool Engine::IsComponentRegistered(std::string_view type_name) const {
    return factories_.find(std::string(type_name)) != factories_.end();
}

// ---- ownership ----

bool Engine::IsKeptAlive(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return std::any_of(kept_alive_.begin(), kept_alive_.end(),
                       [root](const auto& r) { return r.get() == root; });
}

std::vector<std::unique_ptr<SceneObject>>& Engine::ContainerOf(const SceneObject& object) {
    if (object.parent_ != nullptr) {
        return object.parent_->children_;
    }
    for (const auto& root : kept_alive_) {
        if (root.get() == &object) {
            return kept_alive_;
        }
    }
    return scene_->roots;
}

std::unique_ptr<SceneObject> Engine::TakeOut(SceneObject& object) {
    HierarchyChanged();
    auto& list = ContainerOf(object);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Engine::PutIn(std::unique_ptr<SceneObject> object, SceneObject* parent, bool kept_alive) {
    HierarchyChanged();
    if (parent != nullptr) {
        object->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else if (kept_alive) {
        kept_alive_.push_back(std::move(object));
    } else {
        scene_->roots.push_back(std::move(object));
    }
}

// ---- scenes ----

void Engine::LoadScene(std::string name) {
    pending_scene_ = std::move(name);
}

bool Engine::LoadSceneNow(std::string_view name, SceneError* error) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    std::optional<std::string> text;
    if (scene_source_) {
        text = scene_source_(name);
    }
    if (!text) {
        SceneError missing{file, "", "", "", "no such scene"};
        if (error != nullptr) {
            *error = missing;
        }
        return false;
    }
    return LoadSceneFromText(name, *text, error);
}

bool Engine::LoadSceneFromText(std::string_view name, std::string_view json_text, SceneError* error) {
    try {
        return LoadSceneData(SceneData::Parse(name, json_text), error);
    } catch (const SceneDataError& e) {
        if (error != nullptr) {
            *error = e.Error();
        }
        return false;
    }
}

bool Engine::LoadSceneData(std::shared_ptr<const SceneData> data, SceneError* error) {
    if (in_frame_) {
        SceneError refused{data->file, "", "", "",
                           "a scene cannot be replaced during a frame; LoadScene does it at the frame's end"};
        Log(refused.What(), LogSeverity::error);
        if (error != nullptr) {
            *error = refused;
        }
        return false;
    }
    return ReplaceScene(std::move(data), error);
}

bool Engine::ReplaceScene(std::shared_ptr<const SceneData> data, SceneError* error) {
    SceneBuilder builder(*this, data);
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::map<const nlohmann::json*, std::unique_ptr<Prototype>> prototypes;
    try {
        if (auto objects = data->root.find("objects"); objects != data->root.end()) {
            for (const nlohmann::json& spec : *objects) {
                roots.push_back(builder.BuildTree(spec, "", false));
            }
        }
        std::vector<SceneObject*> root_ptrs;
        for (auto& r : roots) {
            root_ptrs.push_back(r.get());
        }
        for (auto& r : kept_alive_) {
            root_ptrs.push_back(r.get());
        }
        builder.ReadSettings(&root_ptrs, true);
        // Every template is compiled now, so that its faults show at once and not mid-level. A scene loaded
        // again from the same data keeps the prototypes it had.
        for (const auto& [template_name, spec] : data->templates) {
            if (auto it = prototypes_.find(spec); it == prototypes_.end() || it->second->scene != data) {
                prototypes.emplace(spec, CompilePrototype(data, *spec, true));
            } else {
                prototypes.emplace(spec, std::move(it->second));
            }
        }
    } catch (const SceneDataError& e) {
        if (error != nullptr) {
            *error = e.Error();
        }
        return false;
    }

    for (auto& root : scene_->roots) {
        root->destroyed_ = true;
    }
    destroy_pending_ = true;
    DisposeDestroyed();
    ui_pressed_.reset();
    ui_focused_.reset();

    scene_->data = data;
    scene_->roots = std::move(roots);
    prototypes_ = std::move(prototypes);
    HierarchyChanged();
    scene_name_ = data->name;
    builder.Awake();
    for (size_t i = 0; i < scene_->roots.size(); ++i) {
        scene_->roots[i]->NotifyActivation();
    }
    TellActiveComponents([this](Component& c) { c.OnSceneLoaded(scene_name_); });
    return true;
}

void Engine::TellActiveComponents(const std::function<void(Component&)>& fn) {
    std::vector<Handle<Component>> listeners;
    ForEachObject(false, [&](SceneObject& o) {
        for (auto& c : o.components_) {
            listeners.emplace_back(c.get());
        }
        return true;
    });
    for (auto& listener : listeners) {
        if (Component* c = listener.get(); c != nullptr && c->IsActiveAndEnabled()) {
            fn(*c);
        }
    }
}

void Engine::FollowWindowFocus() {
    if (input_.Focused() == focused_) {
        return;
    }
    focused_ = input_.Focused();
    // The music waits where it was while nobody is looking, and so does every effect still sounding.
    backend_->HoldSounds(!focused_);
    TellActiveComponents([this](Component& c) { c.OnFocusChanged(focused_); });
}

TemplateRef Engine::FindTemplate(std::string_view name) const {
    if (!scene_->data) {
        return {};
    }
    auto it = scene_->data->templates.find(name);
    if (it == scene_->data->templates.end()) {
        return {};
    }
    return TemplateRef(scene_->data, it->first, it->second);
}

SceneObject* Engine::Instantiate(const TemplateRef& tmpl, SceneObject* parent) {
    return MakeFromTemplate(tmpl, parent, nullptr);
}

SceneObject* Engine::Instantiate(const TemplateRef& tmpl, Vec2 world_position, SceneObject* parent) {
    return MakeFromTemplate(tmpl, parent, &world_position);
}

std::unique_ptr<Engine::Prototype> Engine::CompilePrototype(const std::shared_ptr<const SceneData>& scene,
                                                            const nlohmann::json& spec, bool warn_unread) {
    auto prototype = std::make_unique<Prototype>();
    prototype->scene = scene;
    SceneBuilder builder(*this, scene);
    prototype->root = builder.BuildTree(spec, "templates", true);
    bool inner_reference = false;
    builder.ReadSettings(nullptr, warn_unread, &inner_reference);
    std::vector<Component*> tree_order;
    CollectComponents(*prototype->root, tree_order);
    prototype->copyable = !inner_reference;
    for (Component* c : builder.Built()) {
        const auto at = std::find(tree_order.begin(), tree_order.end(), c);
        prototype->awake_order.push_back(static_cast<size_t>(at - tree_order.begin()));
        prototype->copyable = prototype->copyable && c->cloner_ != nullptr;
    }
    return prototype;
}

const Engine::Prototype& Engine::PrototypeOf(const TemplateRef& tmpl) {
    auto it = prototypes_.find(tmpl.Object());
    if (it == prototypes_.end() || it->second->scene != tmpl.SceneShared()) {
        auto compiled = CompilePrototype(tmpl.SceneShared(), *tmpl.Object(), false);
        it = prototypes_.insert_or_assign(tmpl.Object(), std::move(compiled)).first;
    }
    return *it->second;
}

std::unique_ptr<SceneObject> Engine::CopyTree(const SceneObject& prototype, std::vector<Component*>& made) {
    auto object = std::make_unique<SceneObject>(*this, prototype.name_);
    SceneObject& o = *object;
    o.tag_ = prototype.tag_;
    o.active_self_ = prototype.active_self_;
    o.transform_.local_position = prototype.transform_.local_position;
    o.transform_.local_scale = prototype.transform_.local_scale;
    o.transform_.local_rotation = prototype.transform_.local_rotation;
    o.components_.reserve(prototype.components_.size());
    for (const auto& c : prototype.components_) {
        std::unique_ptr<Component> copy = c->cloner_(*c);
        std::string type_name = std::move(copy->type_name_);
        made.push_back(&o.Attach(std::move(copy), std::move(type_name)));
    }
    o.children_.reserve(prototype.children_.size());
    for (const auto& child : prototype.children_) {
        std::unique_ptr<SceneObject> copy = CopyTree(*child, made);
        copy->parent_ = &o;
        o.children_.push_back(std::move(copy));
    }
    return object;
}

SceneObject* Engine::MakeFromTemplate(const TemplateRef& tmpl, SceneObject* parent,
                                      const Vec2* world_position) {
    if (!tmpl) {
        Log("Instantiate: no template", LogSeverity::warning);
        return nullptr;
    }
    const Prototype* prototype = nullptr;
    try {
        prototype = &PrototypeOf(tmpl);
    } catch (const SceneDataError& e) {
        Log("Instantiate \"" + tmpl.Name() + "\": " + e.Error().What(), LogSeverity::error);
        return nullptr;
    }
    std::unique_ptr<SceneObject> object;
    std::vector<Component*> made;
    std::optional<SceneBuilder> builder;
    if (prototype->copyable) {
        made.reserve(prototype->awake_order.size());
        object = CopyTree(*prototype->root, made);
    } else {
        try {
            builder.emplace(*this, tmpl.SceneShared());
            object = builder->BuildTree(*tmpl.Object(), "templates", true);
            builder->ReadSettings(nullptr);
        } catch (const SceneDataError& e) {
            Log("Instantiate \"" + tmpl.Name() + "\": " + e.Error().What(), LogSeverity::error);
            return nullptr;
        }
    }
    SceneObject* result = object.get();
    PutIn(std::move(object), parent);
    // The position is set before Awake, so that components see where they stand.
    if (world_position != nullptr) {
        result->GetTransform().SetWorldPosition(*world_position);
    }
    if (prototype->copyable) {
        // Handles: an Awake may dispose of objects made here (at the end of the frame, so they still exist).
        for (size_t index : prototype->awake_order) {
            made[index]->awake_done_ = true;
            made[index]->Awake();
        }
    } else {
        builder->Awake();
    }
    result->NotifyActivation();
    return result;
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    PutIn(std::move(object), parent);
    return ref;
}

void Engine::Destroy(SceneObject* object) {
    if (object == nullptr || object->destroyed_) {
        return;
    }
    object->destroyed_ = true;
    destroy_pending_ = true;
    HierarchyChanged();
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (object == nullptr || IsKeptAlive(*object)) {
        return;
    }
    if (object->parent_ != nullptr) {
        object->SetParent(nullptr, true);
    }
    kept_alive_.push_back(TakeOut(*object));
}

// ---- finding ----

namespace {
bool Visit(SceneObject& o, bool include_inactive, const std::function<bool(SceneObject&)>& visit) {
    if (o.IsDestroyed() || (!include_inactive && !o.ActiveSelf())) {
        return true;
    }
    if (!visit(o)) {
        return false;
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        if (!Visit(*o.Child(i), include_inactive, visit)) {
            return false;
        }
    }
    return true;
}
} // namespace

void Engine::ForEachObject(bool include_inactive, const std::function<bool(SceneObject&)>& visit) const {
    for (SceneObject* root : Roots()) {
        if (!Visit(*root, include_inactive, visit)) {
            return;
        }
    }
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> roots;
    roots.reserve(scene_->roots.size() + kept_alive_.size());
    for (const auto& r : scene_->roots) {
        roots.push_back(r.get());
    }
    for (const auto& r : kept_alive_) {
        roots.push_back(r.get());
    }
    return roots;
}

SceneObject* Engine::FindWithTag(std::string_view tag, bool include_inactive) const {
    SceneObject* found = nullptr;
    ForEachObject(include_inactive, [&](SceneObject& o) {
        if (o.Tag() == tag) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag, bool include_inactive) const {
    std::vector<SceneObject*> found;
    ForEachObject(include_inactive, [&](SceneObject& o) {
        if (o.Tag() == tag) {
            found.push_back(&o);
        }
        return true;
    });
    return found;
}

SceneObject* Engine::Find(std::string_view path, bool include_inactive) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (SceneObject* root : Roots()) {
        if (root->Name() != first || root->IsDestroyed() || (!include_inactive && !root->ActiveSelf())) {
            continue;
        }
        if (SceneObject* found = root->FindChild(rest, include_inactive)) {
            return found;
        }
    }
    return nullptr;
}

// ---- messages and tasks ----

bool Engine::SendMessage(SceneObject* object, std::string_view name, const OperationArg& arg) {
    if (object == nullptr || object->IsDestroyed()) {
        return false;
    }
    std::vector<Handle<Component>> receivers;
    for (auto& c : object->components_) {
        if (c->HasOperation(name)) {
            receivers.emplace_back(c.get());
        }
    }
    bool delivered = false;
    for (auto& receiver : receivers) {
        if (Component* c = receiver.get()) {
            delivered = c->CallOperation(name, arg) || delivered;
        }
    }
    return delivered;
}

TaskHandle Engine::StartTask(SceneObject& owner, ResumableTask task) {
    return tasks_.Start(&owner, owner.LifeToken(), std::move(task), Clock());
}

TaskHandle Engine::StartTask(SceneObject& owner, std::weak_ptr<char> lifetime, ResumableTask task) {
    return tasks_.Start(&owner, std::move(lifetime), std::move(task), Clock());
}

void Engine::StopTask(const TaskHandle& task) {
    tasks_.Stop(task);
}

void Engine::StopTasks(SceneObject& owner) {
    tasks_.StopOwnedBy(&owner);
}

TaskClock Engine::Clock() const {
    return TaskClock{frame_, game_time_, real_time_};
}

// ---- time and the frame loop ----

void Engine::SetTimeScale(float scale) {
    time_scale_ = std::max(0.0f, scale);
}

void Engine::SetTargetFrameRate(int frames_per_second) {
    target_frame_rate_ = std::clamp(frames_per_second, 1, 1000);
}

bool Engine::QuitRequested() const {
    return quit_ || backend_->QuitRequested();
}

void Engine::Step() {
    in_frame_ = true;
    ++frame_;
    delta_ = std::clamp(backend_->BeginFrame(target_frame_rate_), 0.0, kMaxFrameDelta);
    real_time_ += delta_;
    game_time_ += delta_ * time_scale_;

    input_.BeginFrame();
    backend_->PollInput(input_);
    HandleUiInput();
    FollowWindowFocus();
    tasks_.Step(Clock());
    UpdateComponents();
    AdvanceAnimations();
    DisposeDestroyed();
    in_frame_ = false;
    SwitchScene();
    in_frame_ = true;
    // A copy: a hook may add or remove hooks.
    const auto hooks = end_of_frame_hooks_;
    for (const auto& hook : hooks) {
        hook.second();
    }
    if (backend_->WantsFrames()) {
        last_draw_ = BuildDrawList();
        backend_->Draw(last_draw_);
    }
    in_frame_ = false;
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames && !QuitRequested(); ++i) {
        Step();
    }
}

bool Engine::RunUntil(const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) {
            return true;
        }
        if (QuitRequested()) {
            return false;
        }
        Step();
    }
    return done();
}

void Engine::Run() {
    while (!QuitRequested()) {
        Step();
    }
}

template <class Visit> void Engine::VisitActive(SceneObject& object, Visit& visit) {
    // A parent that is inactive or being destroyed has been passed over already, so the object's own
    // flags decide.
    if (object.destroyed_ || !object.active_self_) {
        return;
    }
    visit(object);
    for (size_t i = 0; i < object.children_.size(); ++i) {
        VisitActive(*object.children_[i], visit);
    }
}

void Engine::GatherFrameComponents() {
    frame_components_.clear();
    frame_clip_players_.clear();
    auto gather = [this](SceneObject& o) {
        if (!o.ticks_) {
            return;
        }
        bool ticks = false;
        for (const auto& c : o.components_) {
            if (!c->started_ || c->has_update_) {
                frame_components_.push_back(c.get());
                ticks = true;
            }
            if (c->engine_kind_ == Component::EngineKind::animation ||
                c->engine_kind_ == Component::EngineKind::animator) {
                frame_clip_players_.push_back(c.get());
                ticks = true;
            }
        }
        o.ticks_ = ticks;
    };
    for (const auto& root : scene_->roots) {
        VisitActive(*root, gather);
    }
    for (const auto& root : kept_alive_) {
        VisitActive(*root, gather);
    }
    gathered_version_ = hierarchy_version_;
}

bool Engine::LiveThisFrame(const Component& c) const {
    // Gathered from live objects: while nothing has changed since, only the component's own switch counts.
    if (gathered_version_ == hierarchy_version_) {
        return c.enabled_;
    }
    return c.IsActiveAndEnabled() && !c.object_->IsDestroyed();
}

void Engine::UpdateComponents() {
    // While nothing was made, moved, switched or disposed of, last frame's lists still hold.
    if (gathered_version_ != hierarchy_version_) {
        GatherFrameComponents();
    }
    // Nothing is freed before the end of the frame, so these pointers hold for the whole step; components
    // and objects made meanwhile wait for the next frame.
    for (Component* c : frame_components_) {
        if (!c->started_ && c->awake_done_ && LiveThisFrame(*c)) {
            c->started_ = true;
            c->Start();
        }
    }
    for (Component* c : frame_components_) {
        if (c->started_ && c->has_update_ && LiveThisFrame(*c)) {
            c->Update();
        }
    }
}

void Engine::AdvanceAnimations() {
    // Objects made, moved or switched during Update are animated in this same frame.
    if (gathered_version_ != hierarchy_version_) {
        GatherFrameComponents();
    }
    for (Component* c : frame_clip_players_) {
        if (!LiveThisFrame(*c)) {
            continue;
        }
        if (c->engine_kind_ == Component::EngineKind::animation) {
            auto* animation = static_cast<Animation*>(c);
            animation->Advance(animation->unscaled_time ? UnscaledDeltaTime() : DeltaTime());
        } else {
            auto* animator = static_cast<Animator*>(c);
            animator->Advance(animator->unscaled_time ? UnscaledDeltaTime() : DeltaTime());
        }
    }
}

namespace {
void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        CollectSubtree(*o.Child(i), out);
    }
}

// From the roots down, so an object's own flag decides: a destroyed parent has been collected already.
void CollectDoomed(SceneObject& o, std::vector<SceneObject*>& out) {
    if (o.DestroyCalled()) {
        out.push_back(&o);
        return;
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        CollectDoomed(*o.Child(i), out);
    }
}
} // namespace

void Engine::DisposeDestroyed() {
    for (int round = 0; round < kDisposalRounds && destroy_pending_; ++round) {
        destroy_pending_ = false;
        std::vector<SceneObject*> doomed;
        for (SceneObject* root : Roots()) {
            CollectDoomed(*root, doomed);
        }
        std::vector<SceneObject*> all;
        for (SceneObject* top : doomed) {
            CollectSubtree(*top, all);
        }
        for (SceneObject* o : all) {
            tasks_.StopOwnedBy(o);
        }
        for (SceneObject* o : all) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.enable_notified_) {
                    c.enable_notified_ = false;
                    c.OnDisable();
                }
                if (c.awake_done_) {
                    c.OnDestroy();
                }
            }
        }
        // OnDestroy may have started tasks on the dying objects.
        for (SceneObject* o : all) {
            tasks_.StopOwnedBy(o);
        }
        for (SceneObject* top : doomed) {
            std::unique_ptr<SceneObject> freed = TakeOut(*top);
        }
    }
    if (destroy_pending_) {
        Log("disposal: objects were still being destroyed after " + std::to_string(kDisposalRounds) +
                " rounds; the rest go at the end of the next frame",
            LogSeverity::warning);
    }
}

void Engine::SwitchScene() {
    if (!pending_scene_) {
        return;
    }
    const std::string name = std::move(*pending_scene_);
    pending_scene_.reset();
    SceneError error;
    if (!LoadSceneNow(name, &error)) {
        Log("LoadScene \"" + name + "\" failed: " + error.What(), LogSeverity::error);
    }
}

// ---- input, UI and queries ----

Camera* Engine::MainCamera() const {
    Camera* found = nullptr;
    ForEachObject(false, [&](SceneObject& o) {
        if (auto* camera = o.GetComponent<Camera>(); camera != nullptr && camera->IsEnabled()) {
            found = camera;
        }
        return found == nullptr;
    });
    return found;
}

namespace {
int SortingOrderOf(const SceneObject& o) {
    const auto* sprite = o.GetComponent<SpriteRenderer>();
    return sprite != nullptr ? sprite->sorting_order : 0;
}

bool UnderCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p != nullptr; p = p->Parent()) {
        if (p->GetCanvas() != nullptr) {
            return true;
        }
    }
    return false;
}
} // namespace

std::vector<SceneObject*> Engine::OverlapPointAll(Vec2 world_point) const {
    struct Hit {
        SceneObject* object;
        int order;
        size_t index;
    };
    std::vector<Hit> hits;
    size_t index = 0;
    auto test = [&](SceneObject& o) {
        ++index;
        for (const auto& c : o.components_) {
            if (c->engine_kind_ == Component::EngineKind::box_collider && c->IsEnabled() &&
                static_cast<const BoxCollider2D&>(*c).OverlapPoint(world_point)) {
                hits.push_back(Hit{&o, SortingOrderOf(o), index});
                break;
            }
        }
    };
    for (const auto& root : scene_->roots) {
        VisitActive(*root, test);
    }
    for (const auto& root : kept_alive_) {
        VisitActive(*root, test);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    std::vector<SceneObject*> objects;
    for (const Hit& h : hits) {
        objects.push_back(h.object);
    }
    return objects;
}

SceneObject* Engine::OverlapPoint(Vec2 world_point) const {
    std::vector<SceneObject*> all = OverlapPointAll(world_point);
    return all.empty() ? nullptr : all.front();
}

namespace {
void CollectCanvasTree(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.ActiveSelf() || o.IsDestroyed()) {
        return;
    }
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        CollectCanvasTree(*o.Child(i), out);
    }
}

bool CatchesPointer(const SceneObject& o) {
    if (o.GetRectTransform() == nullptr) {
        return false;
    }
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component& c = o.ComponentAt(i);
        if (!c.IsEnabled()) {
            continue;
        }
        switch (c.Kind()) {
        case Component::EngineKind::ui_button:
        case Component::EngineKind::ui_toggle:
        case Component::EngineKind::ui_text_input:
            return true;
        case Component::EngineKind::ui_image:
            if (static_cast<const UiImage&>(c).raycast_target) {
                return true;
            }
            break;
        case Component::EngineKind::ui_text:
            if (static_cast<const UiText&>(c).raycast_target) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// The control a press on `hit` works: the nearest button, toggle or text input at or above it.
SceneObject* ControlAt(SceneObject* hit) {
    for (SceneObject* o = hit; o != nullptr; o = o->Parent()) {
        if (o->GetComponent<UiButton>() != nullptr || o->GetComponent<UiToggle>() != nullptr ||
            o->GetComponent<UiTextInput>() != nullptr) {
            return o;
        }
        if (o->GetCanvas() != nullptr) {
            break;
        }
    }
    return nullptr;
}
} // namespace

std::vector<SceneObject*> Engine::CanvasObjectsInDrawOrder() const {
    struct Entry {
        SceneObject* canvas;
        int order;
    };
    std::vector<Entry> canvases;
    ForEachObject(false, [&](SceneObject& o) {
        if (o.GetCanvas() != nullptr && o.GetCanvas()->IsEnabled()) {
            canvases.push_back(Entry{&o, o.GetCanvas()->sorting_order});
            return true;
        }
        return true;
    });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::vector<SceneObject*> objects;
    for (const Entry& e : canvases) {
        // A canvas inside another canvas draws as a canvas of its own, not twice.
        bool nested = false;
        for (SceneObject* p = e.canvas->Parent(); p != nullptr; p = p->Parent()) {
            nested = nested || p->GetCanvas() != nullptr;
        }
        if (nested) {
            continue;
        }
        std::vector<SceneObject*> tree;
        CollectCanvasTree(*e.canvas, tree);
        for (SceneObject* o : tree) {
            objects.push_back(o);
        }
    }
    return objects;
}

SceneObject* Engine::UiHitTest(Vec2 screen_point) const {
    std::vector<SceneObject*> objects = CanvasObjectsInDrawOrder();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        SceneObject* o = *it;
        if (CatchesPointer(*o) && o->GetRectTransform()->ContainsScreenPoint(screen_point)) {
            return o;
        }
    }
    return nullptr;
}

bool Engine::IsPointerOverUi() const {
    if (input_.TouchCount() > 0 && UiHitTest(input_.GetTouch(0).position) != nullptr) {
        return true;
    }
    return UiHitTest(input_.MousePosition()) != nullptr;
}

void Engine::HandleUiInput() {
    bool pressed = false;
    bool released = false;
    bool cancelled = false;
    Vec2 point = input_.MousePosition();
    if (input_.GetMouseButtonDown(MouseButton::left)) {
        pressed = true;
    }
    if (input_.GetMouseButtonUp(MouseButton::left)) {
        released = true;
    }
    if (!pressed && !released && input_.TouchCount() > 0) {
        const Touch& t = input_.GetTouch(0);
        point = t.position;
        pressed = t.phase == TouchPhase::began;
        released = t.phase == TouchPhase::ended;
        cancelled = t.phase == TouchPhase::cancelled;
    }
    if (cancelled) {
        if (auto* button = ui_pressed_ ? ui_pressed_->GetComponent<UiButton>() : nullptr) {
            button->pressed_ = false;
        }
        ui_pressed_.reset();
        return;
    }
    if (pressed) {
        SceneObject* control = ControlAt(UiHitTest(point));
        ui_pressed_ = ObjectRef(control);
        if (auto* button = control != nullptr ? control->GetComponent<UiButton>() : nullptr) {
            button->pressed_ = button->interactable;
        }
        // A press anywhere but on the focused field ends its editing.
        if (ui_focused_ && ui_focused_.get() != control) {
            if (auto* input = ui_focused_->GetComponent<UiTextInput>()) {
                input->EndEdit();
            }
            ui_focused_.reset();
        }
    }
    if (released) {
        SceneObject* control = ControlAt(UiHitTest(point));
        SceneObject* was_pressed = ui_pressed_.get();
        ui_pressed_.reset();
        if (was_pressed == nullptr) {
            return;
        }
        if (auto* button = was_pressed->GetComponent<UiButton>()) {
            button->pressed_ = false;
        }
        if (control != was_pressed || !control->ActiveInHierarchy()) {
            return;
        }
        if (auto* button = control->GetComponent<UiButton>();
            button != nullptr && button->IsActiveAndEnabled() && button->interactable) {
            button->Click();
        }
        if (auto* toggle = control->GetComponent<UiToggle>();
            toggle != nullptr && toggle->IsActiveAndEnabled() && toggle->interactable) {
            toggle->Click();
        }
        if (auto* input = control->GetComponent<UiTextInput>();
            input != nullptr && input->IsActiveAndEnabled() && input->interactable) {
            input->Focus();
            ui_focused_ = ObjectRef(control);
        }
    }
}

// ---- drawing ----

DrawList Engine::BuildDrawList() const {
    DrawList list;
    list.screen = GetScreenSize();
    const Camera* camera = MainCamera();
    if (camera != nullptr) {
        list.clear_color = camera->background;
        struct WorldItem {
            int order;
            DrawItem item;
        };
        std::vector<WorldItem> world;
        const float ppu = camera->PixelsPerUnit(list.screen);
        ForEachObject(false, [&](SceneObject& o) {
            if (o.GetCanvas() != nullptr) {
                return true;
            }
            const bool has_drawable =
                o.GetComponent<SpriteRenderer>() != nullptr || o.GetComponent<LineRenderer>() != nullptr;
            if (!has_drawable || UnderCanvas(o)) {
                return true;
            }
            const Affine2 m = o.GetTransform().WorldMatrix();
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                const Component& c = o.ComponentAt(i);
                if (!c.IsEnabled()) {
                    continue;
                }
                if (const auto* sprite = AsComponent<SpriteRenderer>(&c)) {
                    if (sprite->sprite.empty()) {
                        continue;
                    }
                    const Vec2 scale = m.AxisScale();
                    const float w = std::fabs(sprite->size.x * scale.x) * ppu;
                    const float h = std::fabs(sprite->size.y * scale.y) * ppu;
                    const Vec2 centre = camera->WorldToScreen(m.Apply({0.0f, 0.0f}), list.screen);
                    DrawItem item;
                    item.kind = DrawKind::sprite;
                    item.dest = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
                    item.rotation = -m.RotationDegrees();
                    item.tint = sprite->color;
                    item.sprite = sprite->sprite;
                    item.flip_x = sprite->flip_x != (scale.x < 0.0f);
                    item.flip_y = sprite->flip_y;
                    world.push_back(WorldItem{sprite->sorting_order, std::move(item)});
                } else if (const auto* line = AsComponent<LineRenderer>(&c)) {
                    if (line->points.size() < 2) {
                        continue;
                    }
                    DrawItem item;
                    item.kind = DrawKind::line;
                    item.tint = line->color;
                    item.line_width = line->width * ppu;
                    for (Vec2 p : line->points) {
                        const Vec2 w = line->use_world_space ? p : m.Apply(p);
                        item.points.push_back(camera->WorldToScreen(w, list.screen));
                    }
                    world.push_back(WorldItem{line->sorting_order, std::move(item)});
                }
            }
            return true;
        });
        std::stable_sort(world.begin(), world.end(),
                         [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
        for (auto& w : world) {
            list.items.push_back(std::move(w.item));
        }
    }

    const CanvasFit fit = CanvasFit::For(list.screen);
    for (SceneObject* o : CanvasObjectsInDrawOrder()) {
        const RectTransform* rect = o->GetRectTransform();
        if (rect == nullptr) {
            continue;
        }
        const Affine2 m = o->GetTransform().WorldMatrix();
        const Rect local = rect->LocalRect();
        const Vec2 scale = m.AxisScale();
        const float w = std::fabs(local.w * scale.x) * fit.scale;
        const float h = std::fabs(local.h * scale.y) * fit.scale;
        const Vec2 centre = fit.CanvasToScreen(m.Apply(local.Centre()));
        const Rect dest{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        const auto* button = o->GetComponent<UiButton>();
        const bool shaded = button != nullptr && button->IsPressed() && button->interactable;
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            const Component& c = o->ComponentAt(i);
            if (!c.IsEnabled()) {
                continue;
            }
            if (const auto* image = AsComponent<UiImage>(&c)) {
                DrawItem item;
                item.kind = DrawKind::sprite;
                item.dest = dest;
                item.rotation = -m.RotationDegrees();
                item.tint = image->color;
                if (shaded) {
                    item.tint = item.tint * Color{kPressedShade, kPressedShade, kPressedShade, 1.0f};
                }
                item.sprite = image->sprite;
                item.flip_x = scale.x < 0.0f;
                list.items.push_back(std::move(item));
            } else if (const auto* text = AsComponent<UiText>(&c)) {
                if (text->text.empty()) {
                    continue;
                }
                DrawItem item;
                item.kind = DrawKind::text;
                item.dest = dest;
                item.rotation = -m.RotationDegrees();
                item.tint = text->color;
                item.text = text->text;
                item.font_px = text->font_size * std::fabs(scale.y) * fit.scale;
                item.align = text->align;
                item.style = text->style;
                item.wrap = text->wrap;
                list.items.push_back(std::move(item));
            }
        }
    }
    return list;
}

} // namespace teatime
