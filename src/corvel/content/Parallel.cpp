#include "corvel/content/Parallel.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace corvel {

namespace {

// More threads than this gain little on content: the files are small and the allocator is
// shared.
constexpr std::size_t kMaxThreads = 8;
// Below this many tasks per thread, starting a thread costs more than it saves.
constexpr std::size_t kTasksPerThread = 16;

// The cores this process may run on: a process held to fewer than the machine has (a
// container, a pinned benchmark) gains nothing from more threads, which only take turns.
std::size_t usableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace

void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& task) {
    std::vector<std::exception_ptr> errors(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            try {
                task(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const std::size_t threads = std::min({kMaxThreads, usableCores(), count / kTasksPerThread + 1});
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
        work();
    }  // joined here
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace corvel
