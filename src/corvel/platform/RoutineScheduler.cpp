/*
 * Runs coroutines as tasks, each resumed by tick once its wait is over. start runs a routine at
 * once up to its first wait; suspend then records which coroutine stopped and when it may go on.
 * Awaited routines share the task of the one awaiting them, so a wait at any depth suspends the
 * whole chain. Stopping only marks a task, and collect destroys marked or finished ones when no
 * tick is walking the list.
 */
#include "corvel/platform/RoutineScheduler.hpp"

#include <algorithm>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Log.hpp"

namespace corvel {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& promise = h.promise();
    // A nested routine passes control straight back to the one awaiting it; only the outermost,
    // which has no continuation, finishes the task.
    if (promise.continuation) return promise.continuation;
    if (promise.task) promise.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrown only to read its message. The exception ends here, so a routine awaiting the failed
    // one carries on as if it had returned.
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("A routine failed: ") + e.what());
    } catch (...) {
        logError("A routine failed.");
    }
}

std::coroutine_handle<> Routine::await_suspend(
    std::coroutine_handle<promise_type> awaiting) noexcept {
    auto& promise = handle_.promise();
    promise.task = awaiting.promise().task;
    promise.continuation = awaiting;
    return handle_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    // The task is set by start or by being awaited, so a wait works only inside a routine run that
    // way.
    RoutineTask* task = h.promise().task;
    task->scheduler->suspend(*task, h, kind, seconds);
}

RoutineScheduler::~RoutineScheduler() {
    tasks_.clear();
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    auto handle = routine.handle();
    if (!handle) return {};
    auto task = std::make_unique<RoutineTask>();
    task->scheduler = this;
    task->owner = owner;
    task->id = nextId_++;
    task->root = std::move(routine);
    task->waiting = handle;
    handle.promise().task = task.get();
    RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    // Copied out first, because collect destroys the task if the routine already ended without
    // waiting.
    const RoutineHandle result{ref.id};
    resume(ref);
    collect();
    return result;
}

void RoutineScheduler::suspend(RoutineTask& task, std::coroutine_handle<> waiting, RoutineWait kind,
                               double seconds) {
    // This may be a nested coroutine rather than the root, so the next resume goes on at the
    // innermost wait.
    task.waiting = waiting;
    task.wait = kind;
    task.suspendedFrame = time_.frameCount;
    // Waiting 0.5 seconds at time 2.0 gives 2.5; with frames at 2.4 and 2.6, the routine resumes
    // at 2.6.
    task.wakeTime = (kind == RoutineWait::RealSeconds ? time_.unscaledTime : time_.time) + seconds;
}

void RoutineScheduler::resume(RoutineTask& task) {
    task.running = true;
    task.waiting.resume();
    task.running = false;
}

bool RoutineScheduler::due(const RoutineTask& task) const {
    // Every wait lasts at least until the next frame, as a zero-second wait does elsewhere.
    if (time_.frameCount <= task.suspendedFrame) return false;
    switch (task.wait) {
        case RoutineWait::Frame:
            return true;
        case RoutineWait::ScaledSeconds:
            return time_.time >= task.wakeTime;
        case RoutineWait::RealSeconds:
            return time_.unscaledTime >= task.wakeTime;
    }
    return false;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& task : tasks_)
        if (task->id == handle.id) task->stopped = true;
    collect();
}

// A routine may stop its own owner's routines: it still runs on to its next wait or its end.
void RoutineScheduler::stopAll(const Component* owner) {
    for (auto& task : tasks_)
        if (task->owner == owner) task->stopped = true;
    collect();
}

void RoutineScheduler::tick() {
    // Holds collect back, so a stop or start called from a routine removes nothing and the indices
    // below stay put.
    ++ticking_;
    // Routines started while ticking wait for the next frame, so only the ones present run.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count && i < tasks_.size(); ++i) {
        // Refers to the task itself, not its slot, so it survives the list growing when the
        // routine starts another.
        RoutineTask& task = *tasks_[i];
        if (task.finished || task.stopped || !due(task)) continue;
        // Like its updates, an owner's routines stop once its destruction is requested.
        if (task.owner && task.owner->destroyRequested()) continue;
        resume(task);
    }
    --ticking_;
    collect();
}

void RoutineScheduler::collect() {
    // A routine that is running (it stopped itself or its owner) is destroyed once it waits.
    if (ticking_ > 0) return;
    std::erase_if(tasks_, [](const auto& task) {
        return !task->running && (task->finished || task->stopped);
    });
}

}  // namespace corvel
