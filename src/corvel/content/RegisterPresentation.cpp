#include "corvel/content/TypeBuilder.hpp"
#include "corvel/presentation/GlobalMessageEventManager.hpp"
#include "corvel/presentation/GlobalMessageEventReceiver.hpp"
#include "corvel/presentation/GlobalMessageEventSender.hpp"
#include "corvel/presentation/GlobalMessageImageSender.hpp"

namespace corvel {

void registerPresentationTypes(Registry& registry) {
    // The message bus.
    addType<GlobalMessageEventManager>(registry, "GlobalMessageEventManager");
    addType<GlobalMessageEventReceiver>(registry, "GlobalMessageEventReceiver");
    addType<GlobalMessageEventSender>(registry, "GlobalMessageEventSender");
    addType<GlobalMessageImageSender>(registry, "GlobalMessageImageSender");
}

}  // namespace corvel
