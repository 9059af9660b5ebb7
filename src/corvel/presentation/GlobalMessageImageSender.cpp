/*
 * Reads the sprite once, so the manager's route and the direct one carry the same; an empty
 * reference is still sent and leaves matching images without a sprite.
 */
#include "corvel/presentation/GlobalMessageImageSender.hpp"

#include "corvel/presentation/GlobalMessageEventManager.hpp"
#include "corvel/presentation/MessageBusDelivery.hpp"

namespace corvel {

void GlobalMessageImageSender::GlobalMessage(const std::string& trigger) {
    Sprite* shown = sprite.get();
    publishOnBus([&trigger, shown] { GlobalMessageEventManager::sendToReceivers(trigger, shown); },
                 [&trigger, shown](GlobalMessageEventReceiver& receiver) {
                     receiver.globalImage(trigger, shown);
                 });
}

}  // namespace corvel
