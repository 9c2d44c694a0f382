#include "platform/engine.h"

#include <algorithm>
#include <array>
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
#include "platform/scene/settings_reader.h"

namespace teatime {

namespace {
// A disposal may dispose of more (OnDestroy destroying other objects); this many rounds per frame at most.
constexpr int kDisposalRounds = 16;
// Spare copies kept of one template: more than a board has cells (or sweets) in play.
constexpr size_t kSpareCopies = 128;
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
    // Copies disposed of and made anew, for the next instances (the last one first).
    std::vector<std::unique_ptr<SceneObject>> spare;
};

struct Engine::ScenePrototype {
    std::shared_ptr<const SceneData> data;
    // Built and with their settings read; never woken and never in the scene.
    std::vector<std::unique_ptr<SceneObject>> roots;
    // The components in the file's order (of reading and waking), each by its place in tree order.
    struct Part {
        size_t component;
        const nlohmann::json* spec;
        std::string object_path;
        // The object its paths start from, by its place in tree order; none: the scene's roots.
        std::optional<size_t> path_root;
    };
    std::vector<Part> parts;
    // By place in tree order: made anew and read for every copy, because it cannot be copied or its
    // settings name objects (which must be the copy's).
    std::vector<bool> made_anew;
};

namespace {
size_t CountSubtree(const SceneObject& o) {
    size_t n = 1;
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        n += CountSubtree(*o.Child(i));
    }
    return n;
}

void CollectComponents(const SceneObject& o, std::vector<Component*>& out) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        out.push_back(&o.ComponentAt(i));
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        CollectComponents(*o.Child(i), out);
    }
}

void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        CollectSubtree(*o.Child(i), out);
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
    DisposeAll();
}

void Engine::DisposeAll() {
    // Tasks go first, while every object they may touch still exists; then the objects, each with OnDestroy.
    tasks_.StopAll();
    for (auto& root : scene_->roots) {
        Destroy(root.get());
    }
    for (auto& root : kept_alive_) {
        Destroy(root.get());
    }
    DisposeDestroyed();
    scene_->roots.clear();
    kept_alive_.clear();
    tasks_.StopAll();
}

void Engine::Reset() {
    if (in_frame_) {
        Log("Reset refused: an engine cannot be reset during a frame", LogSeverity::error);
        return;
    }
    DisposeAll();
    // Objects whose disposal was still going on after the last round went with the roots, unlisted.
    destroyed_.clear();
    updating_.clear();
    playing_.clear();
    colliders_.clear();
    canvases_.clear();
    step_components_.clear();
    input_ = Input();
    focused_ = true;
    services_.clear();
    end_of_frame_hooks_.clear();
    hooks_this_frame_.clear();
    next_hook_id_ = 1;
    scene_source_ = nullptr;
    log_sink_ = LogWriter();
    scene_->data.reset();
    scene_name_.clear();
    pending_scene_.reset();
    animation_step_ = 0;
    animation_cursor_ = 0;
    delta_ = 0.0;
    time_scale_ = 1.0;
    game_time_ = 0.0;
    real_time_ = 0.0;
    frame_ = 0;
    objects_made_ = 0;
    objects_disposed_ = 0;
    target_frame_rate_ = kDefaultFrameRate;
    quit_ = false;
    ui_pressed_.reset();
    ui_focused_.reset();
    skip_blocker_.reset();
    press_over_ui_ = false;
    last_draw_ = DrawList();
}

void Engine::Log(std::string_view line, LogSeverity severity) const {
    WriteLine(log_sink_, line, severity);
}

int Engine::AddEndOfFrameHook(std::function<void()> hook) {
    const int id = next_hook_id_++;
    end_of_frame_hooks_.emplace_back(id, std::make_shared<std::function<void()>>(std::move(hook)));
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

size_t Engine::PlaceOf(const std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject& object) {
    // Siblings taken out before it move it down, those put before it move it up: down from the place it
    // was given first, then up.
    const size_t hint = std::min(object.sibling_hint_, list.size() - 1);
    for (size_t i = hint + 1; i-- > 0;) {
        if (list[i].get() == &object) {
            return i;
        }
    }
    for (size_t i = hint + 1; i < list.size(); ++i) {
        if (list[i].get() == &object) {
            return i;
        }
    }
    return list.size();
}

std::unique_ptr<SceneObject> Engine::TakeOut(SceneObject& object) {
    if (object.in_scene_) {
        Delist(object);
    }
    if (object.parent_ != nullptr) {
        object.parent_->SubtreeChanged();
    }
    auto& list = ContainerOf(object);
    const auto it = list.begin() + static_cast<std::ptrdiff_t>(PlaceOf(list, object));
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Engine::PutIn(std::unique_ptr<SceneObject> object, SceneObject* parent, bool kept_alive) {
    SceneObject& o = *object;
    if (parent != nullptr) {
        object->parent_ = parent;
        o.sibling_hint_ = parent->children_.size();
        parent->children_.push_back(std::move(object));
        parent->SubtreeChanged();
    } else if (kept_alive) {
        o.sibling_hint_ = kept_alive_.size();
        kept_alive_.push_back(std::move(object));
    } else {
        o.sibling_hint_ = scene_->roots.size();
        scene_->roots.push_back(std::move(object));
    }
    if (parent == nullptr || parent->in_scene_) {
        AssignOrder(o);
        Enlist(o, parent == nullptr || parent->live_);
    }
}

// ---- scene order and the frame's lists ----

namespace {
// The spacing of keys given anew, and the most an inserted object takes of the room between its
// neighbours, so that later objects put at the same place find room too.
constexpr uint64_t kOrderSpacing = uint64_t{1} << 32;
constexpr uint64_t kOrderStep = uint64_t{1} << 20;

SceneObject& LastInSubtree(SceneObject& o) {
    SceneObject* last = &o;
    while (last->ChildCount() > 0) {
        last = last->Child(last->ChildCount() - 1);
    }
    return *last;
}


// Where `o` stands in `list` (the last place first: objects are mostly put at the end).
size_t IndexIn(const std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject& o) {
    if (!list.empty() && list.back().get() == &o) {
        return list.size() - 1;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &o) {
            return i;
        }
    }
    return list.size();
}
} // namespace

void Engine::RenumberAll() {
    uint64_t key = 0;
    auto number = [&key](SceneObject& o, auto& self) -> void {
        key += kOrderSpacing;
        o.order_ = key;
        for (auto& child : o.children_) {
            self(*child, self);
        }
    };
    for (auto& root : scene_->roots) {
        number(*root, number);
    }
    for (auto& root : kept_alive_) {
        number(*root, number);
    }
}

void Engine::AssignOrder(SceneObject& object) {
    // The keys of the objects just before and just after the subtree in scene order.
    uint64_t before = 0;
    uint64_t after = UINT64_MAX;
    const bool kept = object.parent_ == nullptr && IsKeptAlive(object);
    {
        const auto& list = object.parent_ != nullptr ? object.parent_->children_ : kept ? kept_alive_ : scene_->roots;
        const size_t index = IndexIn(list, object);
        if (index > 0) {
            before = LastInSubtree(*list[index - 1]).order_;
        } else if (object.parent_ != nullptr) {
            before = object.parent_->order_;
        } else if (kept && !scene_->roots.empty()) {
            before = LastInSubtree(*scene_->roots.back()).order_;
        }
    }
    for (const SceneObject* o = &object; o != nullptr; o = o->parent_) {
        const bool o_kept = o->parent_ == nullptr && (o == &object ? kept : IsKeptAlive(*o));
        const auto& list = o->parent_ != nullptr ? o->parent_->children_ : o_kept ? kept_alive_ : scene_->roots;
        const size_t index = IndexIn(list, *o);
        if (index + 1 < list.size()) {
            after = list[index + 1]->order_;
            break;
        }
        if (o->parent_ == nullptr && !o_kept && !kept_alive_.empty()) {
            after = kept_alive_.front()->order_;
        }
    }
    const uint64_t n = CountSubtree(object);
    if (after <= before || after - before - 1 < n) {
        RenumberAll();
        return;
    }
    const uint64_t step = std::min((after - before) / (n + 1), kOrderStep);
    uint64_t key = before;
    auto number = [&key, step](SceneObject& o, auto& self) -> void {
        key += step;
        o.order_ = key;
        for (auto& child : o.children_) {
            self(*child, self);
        }
    };
    number(object, number);
}

bool Engine::InSceneOrder(const Component* a, const Component* b) {
    if (a->object_->order_ != b->object_->order_) {
        return a->object_->order_ < b->object_->order_;
    }
    return a->slot_ < b->slot_;
}

void Engine::InsertSorted(std::vector<Component*>& list, Component* component) {
    list.insert(std::upper_bound(list.begin(), list.end(), component, InSceneOrder), component);
}

void Engine::EraseSorted(std::vector<Component*>& list, const Component* component) {
    auto it = std::lower_bound(list.begin(), list.end(), component, InSceneOrder);
    while (it != list.end() && *it != component && !InSceneOrder(component, *it)) {
        ++it;
    }
    if (it != list.end() && *it == component) {
        list.erase(it);
    }
}

void Engine::EnlistComponent(Component& c) {
    ListForUpdate(c);
    if (c.engine_kind_ == Component::EngineKind::box_collider) {
        InsertSorted(colliders_, &c);
    }
    if (c.engine_kind_ == Component::EngineKind::canvas) {
        InsertSorted(canvases_, &c);
    }
    if (c.clip_playing_) {
        InsertSorted(playing_, &c);
    }
}

void Engine::Enlist(SceneObject& object, bool parent_live) {
    object.in_scene_ = true;
    object.live_ = parent_live && object.active_self_ && !object.destroyed_;
    for (auto& c : object.components_) {
        EnlistComponent(*c);
    }
    for (auto& child : object.children_) {
        Enlist(*child, object.live_);
    }
}

void Engine::Delist(SceneObject& object) {
    object.in_scene_ = false;
    object.live_ = false;
    for (auto& c : object.components_) {
        ListForUpdate(*c);
        if (c->engine_kind_ == Component::EngineKind::box_collider) {
            EraseSorted(colliders_, c.get());
        }
        if (c->engine_kind_ == Component::EngineKind::canvas) {
            EraseSorted(canvases_, c.get());
        }
        if (c->clip_playing_) {
            EraseSorted(playing_, c.get());
        }
    }
    for (auto& child : object.children_) {
        Delist(*child);
    }
}

void Engine::ListForUpdate(Component& c) {
    const bool listed = c.object_->live_ && ((!c.started_ && c.has_start_) || c.has_update_);
    if (listed == c.updating_listed_) {
        return;
    }
    c.updating_listed_ = listed;
    if (listed) {
        InsertSorted(updating_, &c);
    } else {
        EraseSorted(updating_, &c);
    }
}

void Engine::LiveChanged(SceneObject& object) {
    for (auto& c : object.components_) {
        ListForUpdate(*c);
    }
}

void Engine::ClipPlayingChanged(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.in_scene_) {
        return;
    }
    if (!c.clip_playing_) {
        EraseSorted(playing_, &c);
        return;
    }
    InsertSorted(playing_, &c);
    // A clip started by an event of this animation step on a player later in scene order advances in this
    // same step, as every player of an object live when the step began does; one on an object made during
    // the step waits for the next.
    if (!in_animation_step_ || !o.live_) {
        return;
    }
    for (const SceneObject* p = &o; p != nullptr; p = p->parent_) {
        if (p->made_in_animation_step_ == animation_step_) {
            return;
        }
    }
    if (animation_cursor_ >= step_components_.size() ||
        !InSceneOrder(step_components_[animation_cursor_], &c)) {
        return;
    }
    const auto from = step_components_.begin() + static_cast<std::ptrdiff_t>(animation_cursor_ + 1);
    const auto at = std::lower_bound(from, step_components_.end(), &c, InSceneOrder);
    if (at == step_components_.end() || *at != &c) {
        step_components_.insert(at, &c);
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

std::unique_ptr<Engine::ScenePrototype> Engine::CompileScene(const std::shared_ptr<const SceneData>& data) {
    auto scene = std::make_unique<ScenePrototype>();
    scene->data = data;
    SceneBuilder builder(*this, data);
    if (auto objects = data->root.find("objects"); objects != data->root.end()) {
        for (const nlohmann::json& spec : *objects) {
            scene->roots.push_back(builder.BuildTree(spec, "", false));
        }
    }
    std::vector<SceneObject*> root_ptrs;
    for (auto& r : scene->roots) {
        root_ptrs.push_back(r.get());
    }
    for (auto& r : kept_alive_) {
        root_ptrs.push_back(r.get());
    }
    builder.ReadSettings(&root_ptrs, false);
    std::vector<Component*> components;
    std::vector<SceneObject*> objects;
    for (auto& r : scene->roots) {
        CollectComponents(*r, components);
        CollectSubtree(*r, objects);
    }
    std::unordered_map<const Component*, size_t> component_at;
    for (size_t i = 0; i < components.size(); ++i) {
        component_at.emplace(components[i], i);
    }
    std::unordered_map<const SceneObject*, size_t> object_at;
    for (size_t i = 0; i < objects.size(); ++i) {
        object_at.emplace(objects[i], i);
    }
    scene->made_anew.assign(components.size(), false);
    for (const SceneBuilder::Part& part : builder.Parts()) {
        const size_t at = component_at.at(part.component);
        scene->made_anew[at] = part.named_object || part.component->copier_ == nullptr;
        std::optional<size_t> path_root;
        if (part.path_root != nullptr) {
            path_root = object_at.at(part.path_root);
        }
        scene->parts.push_back(ScenePrototype::Part{at, part.spec, part.object_path, path_root});
    }
    return scene;
}

void Engine::CopyScene(const ScenePrototype& scene, std::vector<std::unique_ptr<SceneObject>>& roots,
                       std::vector<Component*>& to_wake) {
    std::vector<Component*> made;
    made.reserve(scene.made_anew.size());
    std::vector<SceneObject*> objects;
    for (const auto& r : scene.roots) {
        roots.push_back(CopyTree(*r, made, &scene.made_anew));
        CollectSubtree(*roots.back(), objects);
    }
    std::vector<SceneObject*> root_ptrs;
    for (auto& r : roots) {
        root_ptrs.push_back(r.get());
    }
    for (auto& r : kept_alive_) {
        root_ptrs.push_back(r.get());
    }
    to_wake.reserve(scene.parts.size());
    for (const ScenePrototype::Part& part : scene.parts) {
        Component* c = made[part.component];
        to_wake.push_back(c);
        if (!scene.made_anew[part.component]) {
            continue;
        }
        SettingsContext context;
        context.scene = scene.data;
        context.object_path = part.object_path;
        context.component = c->TypeName();
        context.path_root = part.path_root ? objects[*part.path_root] : nullptr;
        context.scene_roots = &root_ptrs;
        SettingsReader reader(*part.spec, context);
        c->ReadSettings(reader);
    }
}

bool Engine::ReplaceScene(std::shared_ptr<const SceneData> data, SceneError* error) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<Component*> to_wake;
    std::map<const nlohmann::json*, std::unique_ptr<Prototype>> prototypes;
    try {
        if ((scene_prototype_ == nullptr || scene_prototype_->data != data) && loaded_once_.lock() == data) {
            scene_prototype_ = CompileScene(data);
        }
        if (scene_prototype_ != nullptr && scene_prototype_->data == data) {
            CopyScene(*scene_prototype_, roots, to_wake);
        } else {
            SceneBuilder builder(*this, data);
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
            to_wake = builder.Built();
            loaded_once_ = data;
        }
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
        Destroy(root.get());
    }
    DisposeDestroyed();
    ui_pressed_.reset();
    ui_focused_.reset();

    scene_->data = data;
    scene_->roots = std::move(roots);
    prototypes_ = std::move(prototypes);
    RenumberAll();
    for (auto& root : scene_->roots) {
        objects_made_ += CountSubtree(*root);
        Enlist(*root, true);
    }
    scene_name_ = data->name;
    // Handles: an Awake may dispose of objects made here (at the end of the frame, so they still exist).
    for (Component* c : to_wake) {
        c->awake_done_ = true;
        c->Awake();
    }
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
        prototype->copyable = prototype->copyable && c->copier_ != nullptr;
    }
    return prototype;
}

Engine::Prototype& Engine::PrototypeOf(const TemplateRef& tmpl) {
    auto it = prototypes_.find(tmpl.Object());
    if (it == prototypes_.end() || it->second->scene != tmpl.SceneShared()) {
        auto compiled = CompilePrototype(tmpl.SceneShared(), *tmpl.Object(), false);
        it = prototypes_.insert_or_assign(tmpl.Object(), std::move(compiled)).first;
    }
    return *it->second;
}

std::unique_ptr<SceneObject> Engine::CopyTree(const SceneObject& prototype, std::vector<Component*>& made,
                                              const std::vector<bool>* made_anew) {
    auto object = std::make_unique<SceneObject>(*this, prototype.name_);
    SceneObject& o = *object;
    o.tag_ = prototype.tag_;
    o.active_self_ = prototype.active_self_;
    o.transform_.local_position = prototype.transform_.local_position;
    o.transform_.local_scale = prototype.transform_.local_scale;
    o.transform_.local_rotation = prototype.transform_.local_rotation;
    o.components_.reserve(prototype.components_.size());
    for (const auto& c : prototype.components_) {
        if (made_anew != nullptr && (*made_anew)[made.size()]) {
            // Registered under this name: the prototype's was made by that factory.
            std::unique_ptr<Component> fresh = factories_.at(c->type_name_)();
            fresh->enabled_ = c->enabled_;
            made.push_back(&o.Attach(std::move(fresh), c->type_name_));
            continue;
        }
        std::unique_ptr<Component> copy = c->copier_->copy(*c);
        std::string type_name = std::move(copy->type_name_);
        made.push_back(&o.Attach(std::move(copy), std::move(type_name)));
    }
    o.children_.reserve(prototype.children_.size());
    for (const auto& child : prototype.children_) {
        std::unique_ptr<SceneObject> copy = CopyTree(*child, made, made_anew);
        copy->parent_ = &o;
        copy->sibling_hint_ = o.children_.size();
        o.children_.push_back(std::move(copy));
    }
    return object;
}

Engine::Prototype* Engine::TakesBack(const SceneObject& root) {
    if (root.copied_from_ == nullptr) {
        return nullptr;
    }
    const auto it = prototypes_.find(root.copied_from_);
    if (it == prototypes_.end() || !it->second->copyable || it->second->spare.size() >= kSpareCopies) {
        return nullptr;
    }
    // Objects added under it, taken from it or given components since it was made: not a copy any more.
    const auto same_shape = [](const SceneObject& p, const SceneObject& o, auto& self) -> bool {
        if (p.components_.size() != o.components_.size() || p.children_.size() != o.children_.size()) {
            return false;
        }
        for (size_t i = 0; i < p.components_.size(); ++i) {
            if (p.components_[i]->copier_ != o.components_[i]->copier_) {
                return false;
            }
        }
        for (size_t i = 0; i < p.children_.size(); ++i) {
            if (!self(*p.children_[i], *o.children_[i], self)) {
                return false;
            }
        }
        return true;
    };
    return same_shape(*it->second->root, root, same_shape) ? it->second.get() : nullptr;
}

void Engine::RecycleCopiesUnder(SceneObject& o) {
    for (size_t i = o.children_.size(); i-- > 0;) {
        SceneObject& child = *o.children_[i];
        RecycleCopiesUnder(child);
        if (Prototype* prototype = TakesBack(child)) {
            Recycle(*prototype, TakeOut(child));
        }
    }
}

void Engine::Recycle(Prototype& prototype, std::unique_ptr<SceneObject> root) {
    // Its end, in the order its destructor would bring it: children first, then the components from the
    // last, then the handles to the object. A component that can be assigned becomes the prototype's copy
    // where it stands (its strings and lists keep their rooms); any other is destroyed and made anew in
    // its room below.
    rooms_buffer_.assign(prototype.awake_order.size(), nullptr);
    size_t room = 0;
    const auto end = [this, &room](const SceneObject& p, SceneObject& o, auto& self) -> void {
        const size_t first = room;
        room += o.components_.size();
        for (size_t i = 0; i < o.children_.size(); ++i) {
            self(*p.children_[i], *o.children_[i], self);
        }
        for (size_t i = o.components_.size(); i-- > 0;) {
            Component& c = *o.components_[i];
            const Component& from = *p.components_[i];
            if (from.copier_->reset != nullptr) {
                from.copier_->reset(c, from);
                continue;
            }
            Component* gone = o.components_[i].release();
            rooms_buffer_[first + i] = dynamic_cast<void*>(gone);
            gone->~Component();
        }
        o.ForgetHandles();
    };
    end(*prototype.root, *root, end);
    // The object fields as the prototype's, and the components that were destroyed made anew in their room.
    room = 0;
    const auto remake = [this, &room](const SceneObject& p, SceneObject& o, auto& self) -> void {
        o.name_ = p.name_;
        o.tag_ = p.tag_;
        o.active_self_ = p.active_self_;
        o.destroyed_ = false;
        o.awaiting_disposal_ = false;
        o.owns_tasks_ = false;
        o.order_ = 0;
        o.made_in_animation_step_ = 0;
        // Not back to 0: whatever remembered a version of the old object must not take this one for it.
        ++o.subtree_version_;
        o.transform_.local_position = p.transform_.local_position;
        o.transform_.local_scale = p.transform_.local_scale;
        o.transform_.local_rotation = p.transform_.local_rotation;
        for (size_t i = 0; i < p.components_.size(); ++i, ++room) {
            if (rooms_buffer_[room] == nullptr) {
                continue;
            }
            const Component& from = *p.components_[i];
            Component* copy = from.copier_->copy_into(rooms_buffer_[room], from);
            o.components_[i].reset(copy);
            o.Reattach(*copy, i);
        }
        for (size_t i = 0; i < p.children_.size(); ++i) {
            self(*p.children_[i], *o.children_[i], self);
        }
    };
    remake(*prototype.root, *root, remake);
    prototype.spare.push_back(std::move(root));
}

SceneObject* Engine::MakeFromTemplate(const TemplateRef& tmpl, SceneObject* parent,
                                      const Vec2* world_position) {
    if (!tmpl) {
        Log("Instantiate: no template", LogSeverity::warning);
        return nullptr;
    }
    Prototype* prototype = nullptr;
    try {
        prototype = &PrototypeOf(tmpl);
    } catch (const SceneDataError& e) {
        Log("Instantiate \"" + tmpl.Name() + "\": " + e.Error().What(), LogSeverity::error);
        return nullptr;
    }
    std::unique_ptr<SceneObject> object;
    // The components made, in tree order: a buffer of this depth of instantiation (an Awake may make more).
    if (made_buffers_.size() <= instantiating_) {
        made_buffers_.emplace_back();
    }
    std::vector<Component*>& made = made_buffers_[instantiating_];
    made.clear();
    struct Deeper {
        size_t& depth;
        explicit Deeper(size_t& d) : depth(d) { ++depth; }
        ~Deeper() { --depth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
    } deeper(instantiating_);
    std::optional<SceneBuilder> builder;
    if (prototype->copyable) {
        made.reserve(prototype->awake_order.size());
        if (prototype->spare.empty()) {
            object = CopyTree(*prototype->root, made);
        } else {
            object = std::move(prototype->spare.back());
            prototype->spare.pop_back();
            CollectComponents(*object, made);
        }
        object->copied_from_ = tmpl.Object();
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
    objects_made_ += CountSubtree(*result);
    if (in_animation_step_) {
        result->made_in_animation_step_ = animation_step_;
    }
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
    ++objects_made_;
    if (in_animation_step_) {
        ref.made_in_animation_step_ = animation_step_;
    }
    PutIn(std::move(object), parent);
    return ref;
}

void Engine::Destroy(SceneObject* object) {
    if (object == nullptr || object->destroyed_) {
        return;
    }
    object->destroyed_ = true;
    object->awaiting_disposal_ = true;
    destroyed_.push_back(object);
    // From now on the frame loop passes its subtree over, and searches from and above it find none of it.
    object->SubtreeChanged();
    auto kill = [this](SceneObject& o, auto& self) -> void {
        if (o.live_) {
            o.live_ = false;
            LiveChanged(o);
        }
        ++o.subtree_version_;
        for (auto& child : o.children_) {
            self(*child, self);
        }
    };
    kill(*object, kill);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (object == nullptr || IsKeptAlive(*object)) {
        return;
    }
    if (object->parent_ != nullptr) {
        object->SetParent(nullptr, true);
    }
    PutIn(TakeOut(*object), nullptr, true);
}

// ---- finding ----

void Engine::ForEachObject(bool include_inactive, const std::function<bool(SceneObject&)>& visit) const {
    VisitObjects(include_inactive, visit);
}

const std::vector<std::unique_ptr<SceneObject>>& Engine::SceneRoots() const {
    return scene_->roots;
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
    VisitObjects(include_inactive, [&](SceneObject& o) {
        if (o.Tag() == tag) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag, bool include_inactive) const {
    std::vector<SceneObject*> found;
    VisitObjects(include_inactive, [&](SceneObject& o) {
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
    for (const auto* roots : {&SceneRoots(), &kept_alive_}) {
        for (const auto& root : *roots) {
            if (root->Name() != first || root->IsDestroyed() || (!include_inactive && !root->ActiveSelf())) {
                continue;
            }
            if (SceneObject* found = root->FindChild(rest, include_inactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

// ---- messages and tasks ----

bool Engine::SendMessage(SceneObject* object, std::string_view name, const OperationArg& arg) {
    if (object == nullptr || object->IsDestroyed()) {
        return false;
    }
    // The receivers as the message arrives (an operation may add components or dispose of them); most
    // messages have one or two, kept in place.
    std::array<Handle<Component>, 4> few;
    std::vector<Handle<Component>> many;
    size_t count = 0;
    for (auto& c : object->components_) {
        if (c->HasOperation(name)) {
            if (count < few.size()) {
                few[count] = Handle<Component>(c.get());
            } else {
                many.emplace_back(c.get());
            }
            ++count;
        }
    }
    bool delivered = false;
    for (size_t i = 0; i < count; ++i) {
        if (Component* c = (i < few.size() ? few[i] : many[i - few.size()]).get()) {
            delivered = c->CallOperation(name, arg) || delivered;
        }
    }
    return delivered;
}

TaskHandle Engine::StartTask(SceneObject& owner, ResumableTask task) {
    owner.owns_tasks_ = true;
    return tasks_.Start(&owner, owner.LifeToken(), std::move(task), Clock());
}

TaskHandle Engine::StartTask(SceneObject& owner, std::weak_ptr<char> lifetime, ResumableTask task) {
    owner.owns_tasks_ = true;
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
    // The hooks as the step begins: a hook may add or remove hooks (the buffer is reused).
    hooks_this_frame_.clear();
    for (const auto& hook : end_of_frame_hooks_) {
        hooks_this_frame_.push_back(hook.second);
    }
    for (const auto& hook : hooks_this_frame_) {
        (*hook)();
    }
    hooks_this_frame_.clear();
    if (backend_->WantsFrames()) {
        BuildDrawList(last_draw_);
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

uint64_t Engine::SkipIdleFrames(uint64_t limit) {
    if (in_frame_ || limit == 0 || backend_->WantsFrames()) {
        return 0;
    }
    const std::optional<double> step = backend_->SkippableStep(target_frame_rate_);
    if (!step) {
        return 0;
    }
    // The step as a frame takes it (Step).
    const double delta = std::clamp(*step, 0.0, kMaxFrameDelta);
    const FrameSteps steps{static_cast<float>(delta * time_scale_), static_cast<float>(delta),
                           delta * time_scale_, delta};
    // What the update and animation steps of the next frame would work through.
    const auto updates = [](const Component* c) { return c->enabled_ && c->object_->live_; };
    // The component that kept the last frame from being skipped most likely keeps this one too: asked
    // first, it makes a busy frame cheap to tell.
    if (const Component* c = skip_blocker_.get();
        c != nullptr && updates(c) && c->started_ && c->has_update_ && c->IdleFrames(steps, 1) == 0) {
        return 0;
    }
    if (QuitRequested() || pending_scene_ || !destroyed_.empty() || !end_of_frame_hooks_.empty() ||
        !input_.AtRest() || input_.Focused() != focused_) {
        return 0;
    }
    limit = tasks_.IdleFrames(Clock(), steps, limit);
    for (Component* c : updating_) {
        if (limit == 0) {
            return 0;
        }
        if (!updates(c)) {
            continue;
        }
        if (!c->started_) {
            return 0;
        }
        if (c->has_update_) {
            limit = c->IdleFrames(steps, limit);
            if (limit == 0) {
                skip_blocker_ = Handle<Component>(c);
            }
        }
    }
    const auto clip_step = [&steps](const auto* player) {
        return player->unscaled_time ? steps.unscaled : steps.delta;
    };
    for (const Component* c : playing_) {
        if (limit == 0) {
            return 0;
        }
        if (!updates(c)) {
            continue;
        }
        if (c->engine_kind_ == Component::EngineKind::animation) {
            const auto* animation = static_cast<const Animation*>(c);
            limit = animation->IdleSteps(clip_step(animation), limit);
        } else {
            const auto* animator = static_cast<const Animator*>(c);
            limit = animator->IdleSteps(clip_step(animator), limit);
        }
    }

    if (limit == 0) {
        return 0;
    }
    for (uint64_t i = 0; i < limit; ++i) {
        ++frame_;
        real_time_ += delta;
        game_time_ += delta * time_scale_;
    }
    delta_ = delta;
    input_.SkipFrames(limit);
    backend_->SkipFrames(limit, target_frame_rate_);
    tasks_.SkipFrames(steps, limit);
    // Skipping changes no list; the copy only keeps the rule of the frame's other steps.
    step_components_.assign(updating_.begin(), updating_.end());
    for (Component* c : step_components_) {
        if (updates(c) && c->has_update_) {
            c->SkipFrames(steps, limit);
        }
    }
    step_components_.assign(playing_.begin(), playing_.end());
    for (Component* c : step_components_) {
        if (!updates(c)) {
            continue;
        }
        if (c->engine_kind_ == Component::EngineKind::animation) {
            auto* animation = static_cast<Animation*>(c);
            animation->SkipSteps(clip_step(animation), limit);
        } else {
            auto* animator = static_cast<Animator*>(c);
            animator->SkipSteps(clip_step(animator), limit);
        }
    }
    return limit;
}

void Engine::UpdateComponents() {
    // The components of the objects live as the step begins; objects made or switched on meanwhile start in
    // the next frame. Nothing is freed before the end of the frame, so these pointers hold for the step.
    step_components_.assign(updating_.begin(), updating_.end());
    for (Component* c : step_components_) {
        if (!c->started_ && c->awake_done_ && c->enabled_ && c->object_->live_) {
            c->started_ = true;
            c->Start();
            ListForUpdate(*c);
        }
    }
    for (Component* c : step_components_) {
        if (c->started_ && c->has_update_ && c->enabled_ && c->object_->live_) {
            c->Update();
        }
    }
}

void Engine::AdvanceAnimations() {
    // The players playing on objects live as the step begins (objects made or switched on during Update
    // included), and those an event of this step starts later in scene order.
    ++animation_step_;
    in_animation_step_ = true;
    step_components_.clear();
    for (Component* c : playing_) {
        if (c->object_->live_) {
            step_components_.push_back(c);
        }
    }
    for (animation_cursor_ = 0; animation_cursor_ < step_components_.size(); ++animation_cursor_) {
        Component* c = step_components_[animation_cursor_];
        if (!c->enabled_ || !c->object_->live_) {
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
    in_animation_step_ = false;
}

void Engine::DisposeDestroyed() {
    for (int round = 0; round < kDisposalRounds && !destroyed_.empty(); ++round) {
        // An object under another one being destroyed goes with it; the rest go in scene order. The buffers
        // are the engine's, lent to this round (a disposal within an OnDestroy gets fresh ones).
        std::vector<SceneObject*> doomed;
        std::vector<SceneObject*> all;
        doomed.swap(doomed_buffer_);
        all.swap(disposed_buffer_);
        doomed.clear();
        all.clear();
        for (SceneObject* o : destroyed_) {
            o->awaiting_disposal_ = false;
            const SceneObject* p = o->parent_;
            while (p != nullptr && !p->destroyed_) {
                p = p->parent_;
            }
            if (p == nullptr) {
                doomed.push_back(o);
            }
        }
        destroyed_.clear();
        std::sort(doomed.begin(), doomed.end(),
                  [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
        for (SceneObject* top : doomed) {
            CollectSubtree(*top, all);
        }
        for (SceneObject* o : all) {
            if (o->owns_tasks_) {
                tasks_.StopOwnedBy(o);
            }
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
        // OnDestroy may have started tasks on the dying objects, or destroyed some of them again.
        for (SceneObject* o : all) {
            if (o->owns_tasks_) {
                tasks_.StopOwnedBy(o);
            }
            if (o->awaiting_disposal_) {
                o->awaiting_disposal_ = false;
                std::erase(destroyed_, o);
            }
        }
        objects_disposed_ += all.size();
        for (SceneObject* top : doomed) {
            RecycleCopiesUnder(*top);
            std::unique_ptr<SceneObject> gone = TakeOut(*top);
            if (Prototype* prototype = TakesBack(*gone)) {
                Recycle(*prototype, std::move(gone));
            }
        }
        doomed.swap(doomed_buffer_);
        all.swap(disposed_buffer_);
    }
    if (!destroyed_.empty()) {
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
    VisitObjects(false, [&](SceneObject& o) {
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
} // namespace

void Engine::OverlapPointAll(Vec2 world_point, std::vector<SceneObject*>& objects) const {
    objects.clear();
    // Gathered from the last in scene order, so that a stable sort by sorting order puts the later of
    // equals first.
    for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it) {
        const Component& c = **it;
        SceneObject* o = c.object_;
        // One hit for an object, however many of its colliders hold the point.
        if (!o->live_ || !c.enabled_ || (!objects.empty() && objects.back() == o)) {
            continue;
        }
        if (static_cast<const BoxCollider2D&>(c).OverlapPoint(world_point)) {
            objects.push_back(o);
        }
    }
    std::stable_sort(objects.begin(), objects.end(),
                     [](const SceneObject* a, const SceneObject* b) { return SortingOrderOf(*a) > SortingOrderOf(*b); });
}

SceneObject* Engine::OverlapPoint(Vec2 world_point) const {
    // The first of OverlapPointAll: the highest sorting order, the last in scene order among equals.
    SceneObject* best = nullptr;
    int best_order = 0;
    for (const Component* c : colliders_) {
        SceneObject* o = c->object_;
        if (!o->live_ || !c->enabled_ || o == best ||
            !static_cast<const BoxCollider2D&>(*c).OverlapPoint(world_point)) {
            continue;
        }
        const int order = SortingOrderOf(*o);
        if (best == nullptr || order >= best_order) {
            best = o;
            best_order = order;
        }
    }
    return best;
}

namespace {
// A canvas's objects in hierarchy order, leaving out the trees of the canvases inside it: each of those
// draws at its own place in the canvases' order.
void CollectCanvasTree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject& child = *o.Child(i);
        if (child.ActiveSelf() && !child.IsDestroyed() && child.GetCanvas() == nullptr) {
            CollectCanvasTree(child, out);
        }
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

const std::vector<SceneObject*>& Engine::CanvasObjectsInDrawOrder() const {
    canvas_buffer_.clear();
    for (Component* c : canvases_) {
        SceneObject& o = c->Object();
        if (o.live_ && o.GetCanvas() == c && c->IsEnabled()) {
            canvas_buffer_.emplace_back(&o, o.GetCanvas()->sorting_order);
        }
    }
    // By sorting order, scene order among equals (an insertion sort: there are few canvases). A canvas inside
    // another is one of these, at its own sorting order (the loading curtain inside the lobby's canvas comes
    // down over the shop's coin panel); at its parent's order it draws after the parent's whole tree.
    for (size_t i = 1; i < canvas_buffer_.size(); ++i) {
        for (size_t j = i; j > 0 && canvas_buffer_[j - 1].second > canvas_buffer_[j].second; --j) {
            std::swap(canvas_buffer_[j - 1], canvas_buffer_[j]);
        }
    }
    canvas_objects_.clear();
    for (const auto& [canvas, order] : canvas_buffer_) {
        CollectCanvasTree(*canvas, canvas_objects_);
    }
    return canvas_objects_;
}

SceneObject* Engine::UiHitTest(Vec2 screen_point) const {
    const std::vector<SceneObject*>& objects = CanvasObjectsInDrawOrder();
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
        SceneObject* hit = UiHitTest(point);
        press_over_ui_ = hit != nullptr;
        SceneObject* control = ControlAt(hit);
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

namespace {
// Refilling a draw list in place: the items keep the room their strings and points had.
class DrawListFiller {
  public:
    explicit DrawListFiller(DrawList& list) : list_(list) {}
    ~DrawListFiller() { list_.items.resize(used_); }
    DrawListFiller(const DrawListFiller&) = delete;
    DrawListFiller& operator=(const DrawListFiller&) = delete;

    // The next item, with every field at its default.
    DrawItem& Next() {
        if (used_ == list_.items.size()) {
            list_.items.emplace_back();
            return list_.items[used_++];
        }
        DrawItem& item = list_.items[used_++];
        item.kind = DrawKind::sprite;
        item.dest = {};
        item.rotation = 0.0f;
        item.tint = {};
        item.sprite.clear();
        item.flip_x = false;
        item.flip_y = false;
        item.text.clear();
        item.font_px = 0.0f;
        item.align = TextAlign::middle_center;
        item.style = FontStyle::normal;
        item.wrap = false;
        item.points.clear();
        item.line_width = 0.0f;
        item.clip = {};
        return item;
    }

  private:
    DrawList& list_;
    size_t used_ = 0;
};
} // namespace

void Engine::GatherWorldDrawables(const SceneObject& o) const {
    // A canvas draws its subtree as UI.
    if (o.DestroyCalled() || !o.ActiveSelf() || o.GetCanvas() != nullptr) {
        return;
    }
    bool has_world = false;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component& c = o.ComponentAt(i);
        if (!c.IsEnabled()) {
            continue;
        }
        int order = 0;
        if (const auto* sprite = AsComponent<SpriteRenderer>(&c)) {
            if (sprite->sprite.empty()) {
                continue;
            }
            order = sprite->sorting_order;
        } else if (const auto* line = AsComponent<LineRenderer>(&c)) {
            if (line->points.size() < 2) {
                continue;
            }
            order = line->sorting_order;
        } else {
            continue;
        }
        const Affine2 m = has_world ? world_drawables_.back().world : o.GetTransform().WorldMatrix();
        has_world = true;
        world_drawables_.push_back(
            WorldDrawable{order, static_cast<uint32_t>(world_drawables_.size()), &c, m});
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        GatherWorldDrawables(*o.Child(i));
    }
}

void Engine::BuildDrawList(DrawList& list) const {
    DrawListFiller items(list);
    list.screen = GetScreenSize();
    list.clear_color = Color::Black();
    const Camera* camera = MainCamera();
    if (camera != nullptr) {
        list.clear_color = camera->background;
        const float ppu = camera->PixelsPerUnit(list.screen);
        const Rect mask = camera->MaskOnScreen(list.screen);
        world_drawables_.clear();
        for (const auto* roots : {&SceneRoots(), &kept_alive_}) {
            for (const auto& root : *roots) {
                GatherWorldDrawables(*root);
            }
        }
        std::sort(world_drawables_.begin(), world_drawables_.end(),
                  [](const WorldDrawable& a, const WorldDrawable& b) {
                      return a.order != b.order ? a.order < b.order : a.gathered < b.gathered;
                  });
        for (const WorldDrawable& drawable : world_drawables_) {
            const Affine2& m = drawable.world;
            DrawItem& item = items.Next();
            if (const auto* sprite = AsComponent<SpriteRenderer>(drawable.renderer)) {
                const Vec2 scale = m.AxisScale();
                const float w = std::fabs(sprite->size.x * scale.x) * ppu;
                const float h = std::fabs(sprite->size.y * scale.y) * ppu;
                const Vec2 centre = camera->WorldToScreen(m.Apply({0.0f, 0.0f}), list.screen);
                item.kind = DrawKind::sprite;
                item.dest = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
                item.rotation = -m.RotationDegrees();
                item.tint = sprite->color;
                item.sprite = sprite->sprite;
                item.flip_x = sprite->flip_x != (scale.x < 0.0f);
                item.flip_y = sprite->flip_y;
                if (sprite->masked) {
                    item.clip = mask;
                }
            } else {
                const auto* line = AsComponent<LineRenderer>(drawable.renderer);
                item.kind = DrawKind::line;
                item.tint = line->color;
                item.line_width = line->width * ppu;
                if (line->masked) {
                    item.clip = mask;
                }
                for (Vec2 p : line->points) {
                    const Vec2 w = line->use_world_space ? p : m.Apply(p);
                    item.points.push_back(camera->WorldToScreen(w, list.screen));
                }
            }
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
                DrawItem& item = items.Next();
                item.kind = DrawKind::sprite;
                item.dest = dest;
                item.rotation = -m.RotationDegrees();
                item.tint = image->color;
                if (shaded) {
                    item.tint = item.tint * Color{kPressedShade, kPressedShade, kPressedShade, 1.0f};
                }
                item.sprite = image->sprite;
                item.flip_x = scale.x < 0.0f;
            } else if (const auto* text = AsComponent<UiText>(&c)) {
                if (text->text.empty()) {
                    continue;
                }
                DrawItem& item = items.Next();
                item.kind = DrawKind::text;
                item.dest = dest;
                item.rotation = -m.RotationDegrees();
                item.tint = text->color;
                item.text = text->text;
                item.font_px = text->font_size * std::fabs(scale.y) * fit.scale;
                item.align = text->align;
                item.style = text->style;
                item.wrap = text->wrap;
            }
        }
    }
}

} // namespace teatime
