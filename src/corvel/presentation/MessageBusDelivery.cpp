/*
 * Delivers a message by exactly one of two routes. With a manager instance only `throughManager`
 * runs; without one, a warning is logged and `direct` is called for each enabled receiver found
 * under the active roots.
 */
#include "corvel/presentation/MessageBusDelivery.hpp"

#include <vector>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/GlobalMessageEventManager.hpp"

namespace corvel {

void publishOnBus(const std::function<void()>& throughManager,
                  const std::function<void(GlobalMessageEventReceiver&)>& direct) {
    if (GlobalMessageEventManager::instance) {
        throughManager();
        return;
    }
    logWarning(
        "'GlobalMessageEventManager' is missing. This shouldn't happen, if one receiver was or "
        "is within the game.");
    // Collected first: a reaction may add or remove objects.
    std::vector<GlobalMessageEventReceiver*> found;
    for (const auto& root : World::current().roots())
        if (root->activeInHierarchy()) root->GetComponentsInChildren(found);
    // Held as refs because a reaction may destroy a receiver still waiting; its ref then gives
    // null and is skipped.
    std::vector<Ref<GlobalMessageEventReceiver>> receivers(found.begin(), found.end());
    for (const auto& ref : receivers)
        if (GlobalMessageEventReceiver* receiver = ref.get(); receiver && receiver->enabled())
            direct(*receiver);
}

}  // namespace corvel
