#pragma once

#include <memory>
#include <vector>

#include "corvel/platform/Routine.hpp"
#include "corvel/platform/Time.hpp"

namespace corvel {

class Component;

// One running top-level routine and what its innermost coroutine waits for.
struct RoutineTask {
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::uint64_t id = 0;
    Routine root;
    std::coroutine_handle<> waiting;  // the coroutine to resume when the wait is over
    RoutineWait wait = RoutineWait::Frame;
    std::int64_t suspendedFrame = 0;
    double wakeTime = 0;
    bool finished = false;
    bool running = false;
    bool stopped = false;
};

// Runs the routines of one world. Routines resume after the frame's updates.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait.
    RoutineHandle start(Component* owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component* owner);
    // Resumes every routine whose wait is over.
    void tick();
    std::size_t size() const { return tasks_.size(); }

    void suspend(RoutineTask& task, std::coroutine_handle<> waiting, RoutineWait kind,
                 double seconds);

private:
    void resume(RoutineTask& task);
    bool due(const RoutineTask& task) const;
    void collect();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace corvel
