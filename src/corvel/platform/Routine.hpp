#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace corvel {

class RoutineScheduler;
struct RoutineTask;

// A routine: a coroutine that belongs to a component and waits frames or seconds.
// `co_await` another Routine to run it to its end as part of this one.
class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> handle() const { return handle_; }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// What a suspended routine waits for.
enum class RoutineWait { Frame, ScaledSeconds, RealSeconds };

struct WaitAwaiter {
    RoutineWait kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
inline WaitAwaiter nextFrame() {
    return {RoutineWait::Frame, 0};
}
// Resumes in the first later frame at which this much scaled time has passed.
inline WaitAwaiter waitSeconds(double seconds) {
    return {RoutineWait::ScaledSeconds, seconds};
}
// The same in real time, which runs on under a time scale of 0.
inline WaitAwaiter waitRealSeconds(double seconds) {
    return {RoutineWait::RealSeconds, seconds};
}

// Identifies a started routine so it can be stopped early; 0 is no routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace corvel
