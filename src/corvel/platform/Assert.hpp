#pragma once

// Checks of programmer errors: a broken precondition of the C++ (no current world, an empty
// reference used, an index the code computed out of range). Never for content or stored data,
// which get error lines and neutral results. The checks are on in the builds without NDEBUG
// (the debug and sanitizer presets); in release the condition is still compiled, so it stays
// valid code and keeps what it names used, but it is never evaluated.

#if defined(NDEBUG)
#define CORVEL_CHECKS 0
#else
#define CORVEL_CHECKS 1
#endif

namespace corvel {

// Writes "<file>:<line>: CORVEL_ASSERT(<expression>) failed: <message>" to stderr and aborts.
[[noreturn]] void assertionFailed(const char* file, int line, const char* expression,
                                  const char* message) noexcept;

}  // namespace corvel

// `message` names the expectation that was broken.
#if CORVEL_CHECKS
#define CORVEL_ASSERT(condition, message)                                                     \
    do {                                                                                      \
        if (!(condition)) ::corvel::assertionFailed(__FILE__, __LINE__, #condition, message); \
    } while (false)
#else
#define CORVEL_ASSERT(condition, message) \
    do {                                  \
        if (false) {                      \
            static_cast<void>(condition); \
            static_cast<void>(message);   \
        }                                 \
    } while (false)
#endif
