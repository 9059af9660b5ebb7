/*
 * Replaces the global operator new and delete with versions over malloc and free, counting
 * requests per thread. Deletes leave the count alone, so it never goes down and a caller measures
 * a stretch of code by subtracting two readings.
 */
#include "AllocationCount.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local std::uint64_t allocations = 0;

void* allocate(std::size_t size) {
    ++allocations;
    // operator new never returns null, and a request of 0 bytes gets a unique pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t corvel::bench::allocationsOnThisThread() {
    return allocations;
}

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
