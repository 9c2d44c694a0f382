#include "platform/tasks/resumable_task.h"

namespace teatime {

std::coroutine_handle<> ResumableTask::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        p.state->leaf = p.continuation;
        return p.continuation;
    }
    if (p.state != nullptr) {
        p.state->finished = true;
        p.state->error = p.error;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> ResumableTask::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    c.state = parent.promise().state;
    c.continuation = parent;
    if (c.state != nullptr) {
        c.state->leaf = child;
    }
    return child;
}

void ResumableTask::ChildAwaiter::await_resume() const {
    if (child && child.promise().error) {
        std::rethrow_exception(child.promise().error);
    }
}

ResumableTask& ResumableTask::operator=(ResumableTask&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

ResumableTask::~ResumableTask() {
    if (handle_) {
        handle_.destroy();
    }
}

void WaitAwaiter::await_suspend(ResumableTask::Handle h) {
    task_detail::TaskState* s = h.promise().state;
    if (s == nullptr) {
        return;
    }
    s->wait = kind;
    s->seconds = seconds;
    s->until = std::move(until);
    s->skipper = skipper;
    s->wake_set = false;
    s->leaf = h;
}

} // namespace teatime
