#include "corvel/cards/RandomEvents.hpp"

#include <cstddef>
#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void RandomEvents::executeRandomEvent() {
    if (randomEvents.empty()) {
        logWarning("Corvel warning (RandomEvents): '" + gameObject().path() +
                   "' has no random events; nothing is invoked.");
        return;
    }
    const int index = world().random().Range(0, static_cast<int>(randomEvents.size()));
    // The hook itself, not a copy, so a hook that fires itself again is recognised; Invoke
    // copies what it calls before the first call.
    randomEvents[static_cast<std::size_t>(index)].Invoke();
}

}  // namespace corvel
