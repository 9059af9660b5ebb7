/*
 * Keeps the thread's one bus in a static pointer, which awake claims and onDestroy frees;
 * registering, unregistering and sending all go through it. Sending walks a copy of the receiver
 * list and checks each entry against the live list just before its turn, so a reaction may change
 * the list freely. Registering does not look for duplicates, while unregistering removes every
 * entry of the receiver.
 */
#include "corvel/presentation/GlobalMessageEventManager.hpp"

#include <algorithm>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/GlobalMessageEventReceiver.hpp"

namespace corvel {

thread_local GlobalMessageEventManager* GlobalMessageEventManager::instance = nullptr;

void GlobalMessageEventManager::awake() {
    // Destruction waits for the end of the frame, so the return is what keeps a second manager
    // from taking the place meanwhile.
    if (instance && instance != this) {
        world().destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().dontDestroyOnLoad = true;
    receivers.clear();
    if (gameObject().parent())
        logWarning("Corvel warning (GlobalMessageEventManager): the manager at '" +
                   gameObject().path() +
                   "' is not on a root object and is unloaded with its scene; the next "
                   "receiver creates a new one.");
}

void GlobalMessageEventManager::onDestroy() {
    // A second manager is destroyed too, and must not clear the place of the one in use.
    if (instance == this) instance = nullptr;
}

void GlobalMessageEventManager::registerMessageReceiver(GlobalMessageEventReceiver& receiver) {
    if (instance) instance->receivers.emplace_back(&receiver);
}

void GlobalMessageEventManager::unregisterMessageReceiver(GlobalMessageEventReceiver& receiver) {
    if (instance)
        std::erase_if(instance->receivers,
                      [&receiver](const auto& ref) { return ref.get() == &receiver; });
}

bool GlobalMessageEventManager::registered(const GlobalMessageEventReceiver* receiver) const {
    return std::any_of(receivers.begin(), receivers.end(),
                       [receiver](const auto& ref) { return ref.get() == receiver; });
}

template <class Deliver>
void GlobalMessageEventManager::deliver(Deliver reaction) {
    if (!instance) {
        logInfo(
            "Warning: Use GlobalMessageEventManager missing. The creation should happen "
            "automatically if a receiver is present.");
        return;
    }
    // A copy: reactions may register or unregister receivers, or destroy the manager.
    const std::vector<Ref<GlobalMessageEventReceiver>> snapshot = instance->receivers;
    for (const auto& ref : snapshot) {
        GlobalMessageEventReceiver* receiver = ref.get();
        // With A, B and C registered, an A that unregisters B and registers D leads to C next; D
        // waits for the next message.
        if (!receiver || !instance || !instance->registered(receiver)) continue;
        reaction(*receiver);
    }
}

void GlobalMessageEventManager::sendToReceivers(const std::string& message) {
    deliver([&message](GlobalMessageEventReceiver& receiver) { receiver.globalMessage(message); });
}

void GlobalMessageEventManager::sendToReceivers(const std::string& message, Sprite* sprite) {
    deliver([&message, sprite](GlobalMessageEventReceiver& receiver) {
        receiver.globalImage(message, sprite);
    });
}

}  // namespace corvel
