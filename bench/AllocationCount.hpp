#pragma once

#include <cstdint>

namespace corvel::bench {

// How many times the calling thread has called the global operator new; the benchmark binary
// replaces it with one that counts. Aligned allocations are not counted.
std::uint64_t allocationsOnThisThread();

}  // namespace corvel::bench
