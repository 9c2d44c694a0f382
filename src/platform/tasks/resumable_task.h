#pragma once

// ResumableTask: a C++20 coroutine that the engine resumes between frames.
//
//   ResumableTask game_logic::Swap() {
//       for (int i = 0; i < 5; ++i) {
//           co_await Wait(0.01f);   // game time: the time scale applies
//           ...
//       }
//       co_await Settle();          // another task, run to its end
//   }
//   StartTask(Swap());
//
// A task is started on a scene object and runs at once up to its first wait. From then on it is resumed in
// the tasks step of the frame loop (after input, before the components' Update). It ends when its body
// returns, when it is stopped, or when its object is disposed of; a stopped task's frame is destroyed while
// its object still exists, so a task never runs on freed memory. A task goes on while its object is
// inactive: hiding a window does not cut its sequence short.
//
// A headless run may skip frames in which nothing is due (tasks/frame_skip.h): a timed wait lets the frames
// before its wake pass, a wait for the next frame lets them pass only when it names a FrameSkipper, and a
// WaitUntil condition, which may read anything, never does.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/tasks/frame_skip.h"

namespace teatime {

namespace task_detail {

enum class WaitKind { none, next_frame, game_seconds, real_seconds, until };

// What a started task is waiting for; shared by every coroutine in its chain of awaited tasks.
struct TaskState {
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::none;
    double seconds = 0.0;
    double wake_at = 0.0;
    bool wake_set = false;
    std::function<bool()> until;
    // Answers for a next-frame wait when frames are skipped (see tasks/frame_skip.h); null: due each frame.
    FrameSkipper* skipper = nullptr;
    uint64_t suspended_frame = 0;
    bool finished = false;
    std::exception_ptr error;
};

} // namespace task_detail

class [[nodiscard]] ResumableTask {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        task_detail::TaskState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        ResumableTask get_return_object() { return ResumableTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a task runs it to its end inside the awaiting one; its waits become the caller's waits.
    // An immediately called lambda with by-value captures must not be awaited in the same expression:
    // GCC 12 destroys its closure twice (see WaitUntil). Name the task first.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    ResumableTask() = default;
    ResumableTask(ResumableTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ResumableTask& operator=(ResumableTask&& other) noexcept;
    ResumableTask(const ResumableTask&) = delete;
    ResumableTask& operator=(const ResumableTask&) = delete;
    ~ResumableTask();

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

  private:
    friend class TaskRunner;
    explicit ResumableTask(Handle h) : handle_(h) {}
    Handle handle_;
};

// The awaitable of the waits below; made only through them. It has a constructor rather than being an
// aggregate: GCC 12 mishandles a brace-initialised temporary inside a co_await expression (see WaitUntil).
struct WaitAwaiter {
    WaitAwaiter(task_detail::WaitKind k, double s, std::function<bool()> condition,
                FrameSkipper* frame_skipper = nullptr)
        : kind(k), seconds(s), until(std::move(condition)), skipper(frame_skipper) {}

    task_detail::WaitKind kind;
    double seconds;
    std::function<bool()> until;
    FrameSkipper* skipper;

    bool await_ready() const { return kind == task_detail::WaitKind::until && until && until(); }
    void await_suspend(ResumableTask::Handle h);
    void await_resume() const noexcept {}
};

namespace task_detail {

// GCC 12 keeps a bitwise copy of a lambda's closure (or of any brace-initialised temporary) written inside
// a co_await expression and destroys both the closure and the copy. A condition that captured a handle or
// a shared_ptr by value thus gives its count back twice and frees the control block under its other
// owners; how the callee takes the closure makes no difference. A closure with nothing to destroy is safe,
// and so is a condition that already has a name when it is awaited. The others do not compile: capture
// by reference (a task's locals live as long as its wait), or name the condition before the co_await.
template <class F>
concept AwaitSafeCondition = std::predicate<F&> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);

} // namespace task_detail

// Resume in the next frame's tasks step.
inline WaitAwaiter NextFrame() {
    return WaitAwaiter(task_detail::WaitKind::next_frame, 0.0, {});
}
// The same, for a task that does little in most frames: when frames are skipped, `skipper` says how many
// may pass without resuming the task and makes their additions. It must outlive the wait.
inline WaitAwaiter NextFrame(FrameSkipper& skipper) {
    return WaitAwaiter(task_detail::WaitKind::next_frame, 0.0, {}, &skipper);
}
// Resume in the first frame whose game time has moved on by `seconds` (time scale applied; at least one
// frame).
inline WaitAwaiter Wait(float seconds) {
    return WaitAwaiter(task_detail::WaitKind::game_seconds, static_cast<double>(seconds), {});
}
// The same in real time: goes on while the time scale is 0 (a paused game's windows).
inline WaitAwaiter WaitRealtime(float seconds) {
    return WaitAwaiter(task_detail::WaitKind::real_seconds, static_cast<double>(seconds), {});
}
// Resume in the first tasks step in which `condition` holds; no wait at all when it already holds.
//
//   co_await WaitUntil([&piece] { return !piece; });   // piece: a handle local to the task
template <class F>
requires task_detail::AwaitSafeCondition<F> WaitAwaiter WaitUntil(F&& condition) {
    return WaitAwaiter(task_detail::WaitKind::until, 0.0, std::function<bool()>(std::forward<F>(condition)));
}

} // namespace teatime
