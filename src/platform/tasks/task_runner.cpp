#include "platform/tasks/task_runner.h"

#include <algorithm>

namespace teatime {

namespace {
// Waits are given as floats: a float's rounding must not cost a whole extra frame.
constexpr double kWakeTolerance = 1e-5;
} // namespace

struct TaskHandle::Entry {
    ResumableTask task;
    task_detail::TaskState state;
    const void* owner = nullptr;
    std::weak_ptr<char> owner_token;
    bool running = false;
    bool stop_requested = false;
    bool released = false;
};

bool TaskHandle::Running() const {
    auto entry = entry_.lock();
    return entry && !entry->released && !entry->state.finished;
}

TaskRunner::TaskRunner() = default;

TaskRunner::~TaskRunner() {
    StopAll();
}

TaskHandle TaskRunner::Start(const void* owner, std::weak_ptr<char> owner_token, ResumableTask task,
                             const TaskClock& clock) {
    if (!task.Valid() || task.Done() || owner_token.expired()) {
        return {};
    }
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->owner_token = std::move(owner_token);
    entry->task = std::move(task);
    entry->task.handle_.promise().state = &entry->state;
    entry->state.leaf = entry->task.handle_;
    entries_.push_back(entry);
    Resume(*entry, clock);
    if (stepping_ == 0) {
        Compact();
    }
    return TaskHandle(entry);
}

void TaskRunner::Resume(Entry& entry, const TaskClock& clock) {
    entry.running = true;
    entry.state.wait = task_detail::WaitKind::none;
    entry.state.until = nullptr;
    std::coroutine_handle<> leaf = entry.state.leaf;
    leaf.resume();
    entry.running = false;
    AfterResume(entry, clock);
}

void TaskRunner::AfterResume(Entry& entry, const TaskClock& clock) {
    task_detail::TaskState& s = entry.state;
    if (s.finished || entry.stop_requested) {
        if (s.error && error_sink_) {
            try {
                std::rethrow_exception(s.error);
            } catch (const std::exception& e) {
                error_sink_(std::string("task ended with an error: ") + e.what());
            } catch (...) {
                error_sink_("task ended with an unknown error");
            }
        }
        Release(entry);
        return;
    }
    s.suspended_frame = clock.frame;
    if (!s.wake_set) {
        if (s.wait == task_detail::WaitKind::game_seconds) {
            s.wake_at = clock.game_time + s.seconds;
        } else if (s.wait == task_detail::WaitKind::real_seconds) {
            s.wake_at = clock.real_time + s.seconds;
        }
        s.wake_set = true;
    }
}

void TaskRunner::Step(const TaskClock& clock) {
    ++stepping_;
    // Entries are freed only by Compact, which waits for the step to end: a reference to one holds for
    // the step, whatever its tasks start or stop.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.released || entry.running) {
            continue;
        }
        if (entry.owner_token.expired()) {
            Release(entry);
            continue;
        }
        task_detail::TaskState& s = entry.state;
        if (s.suspended_frame >= clock.frame) {
            continue;
        }
        bool due = false;
        switch (s.wait) {
        case task_detail::WaitKind::none:
        case task_detail::WaitKind::next_frame:
            due = true;
            break;
        case task_detail::WaitKind::game_seconds:
            due = clock.game_time + kWakeTolerance >= s.wake_at;
            break;
        case task_detail::WaitKind::real_seconds:
            due = clock.real_time + kWakeTolerance >= s.wake_at;
            break;
        case task_detail::WaitKind::until:
            due = !s.until || s.until();
            break;
        }
        if (due && !entry.released) {
            Resume(entry, clock);
        }
    }
    --stepping_;
    Compact();
}

uint64_t TaskRunner::IdleFrames(const TaskClock& clock, const FrameSteps& steps, uint64_t limit) const {
    for (const std::shared_ptr<Entry>& e : entries_) {
        if (limit == 0) {
            break;
        }
        const Entry& entry = *e;
        if (entry.released) {
            continue;
        }
        // A task whose owner has gone is released in the next step; one running asks from inside a frame.
        if (entry.running || entry.owner_token.expired()) {
            return 0;
        }
        const task_detail::TaskState& s = entry.state;
        switch (s.wait) {
        case task_detail::WaitKind::none:
        case task_detail::WaitKind::until:
            return 0;
        case task_detail::WaitKind::next_frame:
            if (s.skipper == nullptr) {
                return 0;
            }
            limit = s.skipper->IdleFrames(steps, limit);
            break;
        case task_detail::WaitKind::game_seconds:
            limit = CountFrames(clock.game_time, steps.game, limit,
                                [&](double t) { return t + kWakeTolerance < s.wake_at; });
            break;
        case task_detail::WaitKind::real_seconds:
            limit = CountFrames(clock.real_time, steps.real, limit,
                                [&](double t) { return t + kWakeTolerance < s.wake_at; });
            break;
        }
    }
    return limit;
}

void TaskRunner::SkipFrames(const FrameSteps& steps, uint64_t frames) {
    for (const std::shared_ptr<Entry>& entry : entries_) {
        const task_detail::TaskState& s = entry->state;
        if (!entry->released && s.wait == task_detail::WaitKind::next_frame && s.skipper != nullptr) {
            s.skipper->SkipFrames(steps, frames);
        }
    }
}

void TaskRunner::Release(Entry& entry) {
    if (entry.released) {
        return;
    }
    entry.released = true;
    released_ = true;
    // Destroying the coroutine frame runs the destructors of its locals, which may start or stop tasks.
    ResumableTask ending = std::move(entry.task);
    (void)ending;
}

void TaskRunner::Stop(const TaskHandle& task) {
    auto entry = task.entry_.lock();
    if (!entry || entry->released) {
        return;
    }
    if (entry->running) {
        entry->stop_requested = true;
    } else {
        Release(*entry);
    }
}

void TaskRunner::StopOwnedBy(const void* owner) {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        std::shared_ptr<Entry> entry = entries_[i];
        if (entry->owner != owner || entry->released) {
            continue;
        }
        if (entry->running) {
            entry->stop_requested = true;
        } else {
            Release(*entry);
        }
    }
    if (stepping_ == 0) {
        Compact();
    }
}

void TaskRunner::StopAll() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::shared_ptr<Entry> entry = entries_[i];
        if (entry->running) {
            entry->stop_requested = true;
        } else {
            Release(*entry);
        }
    }
    if (stepping_ == 0) {
        Compact();
    }
}

size_t TaskRunner::RunningCount() const {
    return static_cast<size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const auto& e) { return !e->released && !e->state.finished; }));
}

void TaskRunner::Compact() {
    if (released_) {
        released_ = false;
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->released; });
    }
}

} // namespace teatime
