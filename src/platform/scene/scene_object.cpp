#include "platform/scene/scene_object.h"

#include <algorithm>
#include <bit>

#include "platform/engine.h"
#include "platform/render/canvas.h"
#include "platform/render/rect_transform.h"

namespace teatime {

void Transform::RefreshLocal() const {
    Vec2 origin = local_position;
    if (const RectTransform* rect = owner_->GetRectTransform()) {
        origin += rect->AnchorReference();
    }
    const std::array<uint32_t, 5> key{std::bit_cast<uint32_t>(origin.x), std::bit_cast<uint32_t>(origin.y),
                                      std::bit_cast<uint32_t>(local_rotation),
                                      std::bit_cast<uint32_t>(local_scale.x), std::bit_cast<uint32_t>(local_scale.y)};
    if (local_stamp_ == 0 || key != local_key_) {
        local_matrix_ = Affine2::Compose(origin, local_rotation, local_scale);
        local_key_ = key;
        local_stamp_ = ++owner_->GetEngine().matrix_stamps_;
    }
}

Affine2 Transform::LocalMatrix() const {
    RefreshLocal();
    return local_matrix_;
}

const Affine2& Transform::World() const {
    // Every local matrix of the chain brought up to date; the kept world matrix holds while each has the
    // stamp it was composed from.
    bool kept = world_chain_ != 0;
    size_t chain = 0;
    for (const Transform* t = this;;) {
        t->RefreshLocal();
        if (chain < kChainKept) {
            kept = kept && world_stamps_[chain] == t->local_stamp_;
            world_stamps_[chain] = t->local_stamp_;
        }
        ++chain;
        const SceneObject* p = t->owner_->Parent();
        if (p == nullptr || p->GetCanvas() != nullptr) {
            break;
        }
        t = &p->GetTransform();
    }
    if (kept && chain == world_chain_) {
        return world_matrix_;
    }
    // The parents' matrices applied one by one from the nearest: world = P_k * (... * (P_1 * L)). A
    // parent's own world matrix would group the products otherwise and round differently.
    Affine2 m = local_matrix_;
    for (const SceneObject* p = owner_->Parent(); p != nullptr && p->GetCanvas() == nullptr;
         p = p->Parent()) {
        m = p->GetTransform().local_matrix_ * m;
    }
    world_matrix_ = m;
    world_chain_ = chain <= kChainKept ? chain : 0;
    inverse_kept_ = false;
    return world_matrix_;
}

const Affine2& Transform::WorldInverse() const {
    const Affine2& world = World();
    if (!inverse_kept_) {
        world_inverse_ = world.Inverse();
        inverse_kept_ = true;
    }
    return world_inverse_;
}

Affine2 Transform::WorldMatrix() const {
    // A canvas is the origin of canvas space, whatever its own transform says.
    if (owner_->GetCanvas() != nullptr) {
        return Affine2{};
    }
    return World();
}

Affine2 Transform::WorldMatrixInverse() const {
    if (owner_->GetCanvas() != nullptr) {
        return Affine2{}.Inverse();
    }
    return WorldInverse();
}

Vec2 Transform::WorldPosition() const {
    return WorldMatrix().Apply({0.0f, 0.0f});
}

void Transform::SetWorldPosition(Vec2 world) {
    Vec2 in_parent = world;
    if (const SceneObject* p = owner_->Parent(); p != nullptr && owner_->GetCanvas() == nullptr) {
        in_parent = p->GetTransform().WorldMatrixInverse().Apply(world);
    }
    if (const RectTransform* rect = owner_->GetRectTransform()) {
        in_parent -= rect->AnchorReference();
    }
    local_position = in_parent;
}

float Transform::WorldRotation() const {
    return WorldMatrix().RotationDegrees();
}

Vec2 Transform::WorldScale() const {
    return WorldMatrix().AxisScale();
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    return WorldMatrix().Apply(local);
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    return WorldMatrixInverse().Apply(world);
}

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty()) {
        components_.pop_back();
    }
}

void SceneObject::SubtreeChanged() {
    for (SceneObject* o = this; o != nullptr; o = o->parent_) {
        ++o->subtree_version_;
    }
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_self_) {
            return false;
        }
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_self_ == active) {
        return;
    }
    active_self_ = active;
    NotifyActivation();
}

bool SceneObject::IsDestroyed() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (o->destroyed_) {
            return true;
        }
    }
    return false;
}

void SceneObject::NotifyActivation() {
    NotifyActivation(parent_ == nullptr || (parent_->ActiveInHierarchy() && !parent_->IsDestroyed()));
}

void SceneObject::NotifyActivation(bool parent_active) {
    const bool active = parent_active && active_self_ && !destroyed_;
    if (live_ != (in_scene_ && active)) {
        live_ = !live_;
        engine_->LiveChanged(*this);
    }
    bool notified = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.awake_done_) {
            continue;
        }
        const bool should = active && c.enabled_;
        if (should != c.enable_notified_) {
            c.enable_notified_ = should;
            notified = true;
            if (should) {
                c.OnEnable();
            } else {
                c.OnDisable();
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        // OnEnable and OnDisable may have switched objects above: then the children look for themselves.
        if (notified) {
            children_[i]->NotifyActivation();
        } else {
            children_[i]->NotifyActivation(active);
        }
    }
}

void SceneObject::SetParent(SceneObject* parent, bool keep_world_position) {
    if (parent == parent_) {
        return;
    }
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            engine_->Log("SetParent refused: \"" + Path() + "\" cannot go under its own descendant",
                         LogSeverity::warning);
            return;
        }
    }
    const Affine2 world = transform_.WorldMatrix();
    const bool kept_alive = engine_->IsKeptAlive(*this);
    std::unique_ptr<SceneObject> self = engine_->TakeOut(*this);
    engine_->PutIn(std::move(self), parent, kept_alive);
    if (keep_world_position) {
        Affine2 local = world;
        if (parent != nullptr && canvas_ == nullptr) {
            local = parent->GetTransform().WorldMatrixInverse() * world;
        }
        transform_.local_rotation = local.RotationDegrees();
        transform_.local_scale = local.AxisScale();
        transform_.local_position = {local.tx, local.ty};
        if (rect_transform_ != nullptr) {
            transform_.local_position -= rect_transform_->AnchorReference();
        }
    }
    NotifyActivation();
}

size_t SceneObject::SiblingIndex() const {
    const auto& list = engine_->ContainerOf(*this);
    const size_t at = Engine::PlaceOf(list, *this);
    return at < list.size() ? at : 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
    auto& list = engine_->ContainerOf(*this);
    const size_t from = SiblingIndex();
    index = std::min(index, list.size() - 1);
    if (index == from) {
        return;
    }
    const bool listed = in_scene_;
    if (listed) {
        engine_->Delist(*this);
    }
    std::unique_ptr<SceneObject> self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    sibling_hint_ = index;
    if (parent_ != nullptr) {
        parent_->SubtreeChanged();
    }
    if (listed) {
        engine_->AssignOrder(*this);
        engine_->Enlist(*this, parent_ == nullptr || parent_->live_);
    }
}

void SceneObject::SetAsLastSibling() {
    SetSiblingIndex(engine_->ContainerOf(*this).size() - 1);
}

SceneObject* SceneObject::FindChild(std::string_view path, bool include_inactive) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty() || step == ".") {
            continue;
        }
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == step && !child->IsDestroyed() && (include_inactive || child->active_self_)) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* p = parent_; p != nullptr; p = p->parent_) {
        path = p->name_ + "/" + path;
    }
    return path;
}

void SceneObject::Reattach(Component& c, size_t slot) {
    c.object_ = this;
    c.slot_ = static_cast<uint32_t>(slot);
    // The layout rectangle and the canvas are asked for by every transform, so they are kept at hand.
    if (c.engine_kind_ == Component::EngineKind::rect_transform) {
        rect_transform_ = static_cast<RectTransform*>(&c);
    } else if (c.engine_kind_ == Component::EngineKind::canvas) {
        canvas_ = static_cast<Canvas*>(&c);
    }
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, std::string type_name) {
    Component& c = *component;
    c.type_name_ = std::move(type_name);
    Reattach(c, components_.size());
    components_.push_back(std::move(component));
    if (in_scene_) {
        engine_->EnlistComponent(c);
    }
    return c;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, std::string type_name) {
    Component& c = Attach(std::move(component), std::move(type_name));
    c.awake_done_ = true;
    c.Awake();
    NotifyActivation();
    return c;
}

bool SceneObject::SendMessage(std::string_view name, const OperationArg& arg) {
    return engine_->SendMessage(this, name, arg);
}

TaskHandle SceneObject::StartTask(ResumableTask task) {
    return engine_->StartTask(*this, std::move(task));
}

void SceneObject::StopAllTasks() {
    engine_->StopTasks(*this);
}

} // namespace teatime
