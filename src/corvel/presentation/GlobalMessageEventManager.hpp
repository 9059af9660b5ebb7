#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

class GlobalMessageEventReceiver;

// The message bus: a singleton that survives scene loads and hands every message to the
// registered receivers, in registration order. The first receiver to start creates it when the
// scene has none; a second manager removes its own object.
//
// A manager on an object that cannot survive scene loads (one with a parent) goes with its
// scene: it warns when it takes the place, and frees the place when destroyed, so the next
// scene's first receiver creates a new one.
class GlobalMessageEventManager : public Component {
public:
    static thread_local GlobalMessageEventManager* instance;

    std::vector<Ref<GlobalMessageEventReceiver>> receivers;

    // Nothing without an instance.
    static void registerMessageReceiver(GlobalMessageEventReceiver& receiver);
    static void unregisterMessageReceiver(GlobalMessageEventReceiver& receiver);
    // Delivers to the receivers registered when the call begins; one unregistered or destroyed
    // by an earlier reaction of the same delivery is skipped.
    static void sendToReceivers(const std::string& message);
    static void sendToReceivers(const std::string& message, Sprite* sprite);

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(GlobalMessageEventManager, (), (receivers), (), ())

private:
    template <class Deliver>
    static void deliver(Deliver reaction);
    bool registered(const GlobalMessageEventReceiver* receiver) const;
};

}  // namespace corvel
