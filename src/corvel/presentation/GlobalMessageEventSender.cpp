/*
 * Gives publishOnBus two routes for one trigger: delivery through the manager, and a direct call
 * on a single receiver.
 */
#include "corvel/presentation/GlobalMessageEventSender.hpp"

#include "corvel/presentation/GlobalMessageEventManager.hpp"
#include "corvel/presentation/MessageBusDelivery.hpp"

namespace corvel {

void GlobalMessageEventSender::GlobalMessage(const std::string& trigger) {
    publishOnBus(
        [&trigger] { GlobalMessageEventManager::sendToReceivers(trigger); },
        [&trigger](GlobalMessageEventReceiver& receiver) { receiver.globalMessage(trigger); });
}

}  // namespace corvel
