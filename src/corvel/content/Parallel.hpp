#pragma once

#include <cstddef>
#include <functional>

namespace corvel {

// Calls task(0) ... task(count - 1), each once, on a few threads (this one among them) when
// there is enough to share, and returns when every call has returned. Tasks run in no
// particular order and must not touch what another task writes. When calls throw, the
// exception of the lowest index is rethrown, so a failure reads the same on every run.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace corvel
