/*
 * Passes `and_url` to the world's link opener when called.
 */
#include "corvel/presentation/OpenURL.hpp"

#include "corvel/platform/World.hpp"

namespace corvel {

void OpenURL::loadurl() {
    world().links().open(and_url);
}

}  // namespace corvel
