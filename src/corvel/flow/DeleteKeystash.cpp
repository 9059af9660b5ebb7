/*
 * Passes the call straight on to the world's store, which does the wiping.
 */
#include "corvel/flow/DeleteKeystash.hpp"

#include "corvel/platform/World.hpp"

namespace corvel {

void DeleteKeystash::DeleteAll() {
    world().store().DeleteAll();
}

}  // namespace corvel
