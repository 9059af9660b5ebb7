#include "corvel/platform/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvel {

// Straight to stderr, not through the log: the failed check may be the missing world that
// owns the log.
void assertionFailed(const char* file, int line, const char* expression,
                     const char* message) noexcept {
    std::fprintf(stderr, "%s:%d: CORVEL_ASSERT(%s) failed: %s\n", file, line, expression, message);
    std::abort();
}

}  // namespace corvel
