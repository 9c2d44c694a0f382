#pragma once

// Runs the started tasks of the engine: resumes each one whose wait is over, once per frame at most.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tasks/resumable_task.h"

namespace teatime {

struct TaskClock {
    uint64_t frame = 0;
    double game_time = 0.0;
    double real_time = 0.0;
};

class TaskRunner;

// Names one started task; reads as not running once the task has ended for any reason.
class TaskHandle {
  public:
    TaskHandle() = default;
    bool Running() const;

  private:
    friend class TaskRunner;
    struct Entry;
    explicit TaskHandle(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}
    std::weak_ptr<Entry> entry_;
};

class TaskRunner {
  public:
    TaskRunner();
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Runs `task` up to its first wait and keeps it while `owner_token` lives. `owner` groups tasks for
    // StopOwnedBy.
    TaskHandle Start(const void* owner, std::weak_ptr<char> owner_token, ResumableTask task,
                     const TaskClock& clock);
    // Resumes every task whose wait is over at `clock`, in the order they were started.
    void Step(const TaskClock& clock);
    // Frame skipping (tasks/frame_skip.h): of the `limit` frames after the one of `clock`, how many in a row
    // would resume no task, each frame adding `steps` to the clock; and, once `frames` such frames have
    // gone by, the skippers of the tasks that wait for the next frame make their additions.
    uint64_t IdleFrames(const TaskClock& clock, const FrameSteps& steps, uint64_t limit) const;
    void SkipFrames(const FrameSteps& steps, uint64_t frames);
    void Stop(const TaskHandle& task);
    void StopOwnedBy(const void* owner);
    void StopAll();
    size_t RunningCount() const;

    // Receives the message of a task that ended with an exception.
    void SetErrorSink(std::function<void(const std::string&)> sink) { error_sink_ = std::move(sink); }

  private:
    using Entry = TaskHandle::Entry;
    void Resume(Entry& entry, const TaskClock& clock);
    void AfterResume(Entry& entry, const TaskClock& clock);
    void Release(Entry& entry);
    void Compact();

    std::vector<std::shared_ptr<Entry>> entries_;
    std::function<void(const std::string&)> error_sink_;
    int stepping_ = 0;
    // A task was released since the last compaction.
    bool released_ = false;
};

} // namespace teatime
