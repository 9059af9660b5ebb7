#include "corvel/presentation/GlobalMessageEventReceiver.hpp"

#include "corvel/platform/World.hpp"
#include "corvel/presentation/GlobalMessageEventManager.hpp"

namespace corvel {

void GlobalMessageEventReceiver::start() {
    if (!GlobalMessageEventManager::instance)
        world().createObject("GlobalMessageEventManager").AddComponent<GlobalMessageEventManager>();
    GlobalMessageEventManager::registerMessageReceiver(*this);
}

void GlobalMessageEventReceiver::onDestroy() {
    GlobalMessageEventManager::unregisterMessageReceiver(*this);
}

void GlobalMessageEventReceiver::globalMessage(const std::string& trigger) {
    // By index, on the hooks themselves: their guard against running inside their own run is
    // what stops a reaction that sends its own trigger again.
    for (std::size_t i = 0; i < MessageEvents.size(); ++i)
        if (MessageEvents[i].trigger == trigger) MessageEvents[i]._event.Invoke();
}

void GlobalMessageEventReceiver::globalImage(const std::string& trigger, Sprite* sprite) {
    for (const MessageImage& entry : MessageImages)
        if (entry.trigger == trigger)
            if (Image* image = entry.targetImage.get()) image->sprite = sprite;
}

}  // namespace corvel
