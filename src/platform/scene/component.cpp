#include "platform/scene/component.h"

#include "platform/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/settings_reader.h"

namespace teatime {

Component::Component(const Component& prototype)
    : Lifetime(prototype), type_name_(prototype.type_name_), engine_kind_(prototype.engine_kind_),
      has_update_(prototype.has_update_), has_start_(prototype.has_start_), copier_(prototype.copier_),
      enabled_(prototype.enabled_) {}

Component& Component::operator=(const Component& prototype) {
    Lifetime::operator=(prototype);
    has_update_ = prototype.has_update_;
    has_start_ = prototype.has_start_;
    enabled_ = prototype.enabled_;
    awake_done_ = false;
    started_ = false;
    enable_notified_ = false;
    clip_playing_ = false;
    // No operations; the places of those no call holds stay, for the same names registered as it wakes.
    std::erase_if(operations_, [](const auto& entry) { return entry.second.use_count() > 1; });
    for (auto& entry : operations_) {
        *entry.second = Operation{};
    }
    return *this;
}

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

Engine& Component::GetEngine() const {
    return object_->GetEngine();
}

void Component::SetClipPlaying(bool playing) {
    if (clip_playing_ == playing) {
        return;
    }
    clip_playing_ = playing;
    if (object_ != nullptr) {
        object_->GetEngine().ClipPlayingChanged(*this);
    }
}

void Component::Log(std::string_view line, LogSeverity severity) const {
    GetEngine().Log(line, severity);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    object_->NotifyActivation();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->ActiveInHierarchy();
}

void Component::ReadSettings(SettingsReader& settings) {
    (void)settings;
}

TaskHandle Component::StartTask(ResumableTask task) {
    return object_->StartTask(std::move(task));
}

void Component::RegisterOperation(std::string name, OperationFn with_arg, std::function<void()> plain) {
    for (auto& [existing, op] : operations_) {
        if (existing == name) {
            if (op.use_count() == 1) {
                // No call holds it: its room takes the new one.
                op->with_arg = std::move(with_arg);
                op->plain = std::move(plain);
            } else {
                op = std::make_shared<Operation>(Operation{std::move(with_arg), std::move(plain)});
            }
            return;
        }
    }
    operations_.emplace_back(std::move(name),
                             std::make_shared<Operation>(Operation{std::move(with_arg), std::move(plain)}));
}

void Component::RegisterOperation(std::string name, OperationFn operation) {
    RegisterOperation(std::move(name), std::move(operation), {});
}

void Component::RegisterOperation(std::string name, std::function<void()> operation) {
    RegisterOperation(std::move(name), {}, std::move(operation));
}

bool Component::HasOperation(std::string_view name) const {
    for (const auto& entry : operations_) {
        if (entry.first == name) {
            return entry.second->Registered();
        }
    }
    return false;
}

bool Component::CallOperation(std::string_view name, const OperationArg& arg) {
    for (const auto& entry : operations_) {
        if (entry.first == name) {
            if (!entry.second->Registered()) {
                return false;
            }
            // Held: the operation may register operations and so move or change the table.
            const std::shared_ptr<const Operation> op = entry.second;
            if (op->with_arg) {
                op->with_arg(arg);
            } else {
                op->plain();
            }
            return true;
        }
    }
    return false;
}

} // namespace teatime
