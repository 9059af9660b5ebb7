#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// A hook run for one trigger word of the message bus.
struct MessageEvent {
    std::string trigger;
    mEvent _event;
    BOOST_DESCRIBE_CLASS(MessageEvent, (), (trigger, _event), (), ())
};

// An image that takes the sprite sent with one trigger word.
struct MessageImage {
    std::string trigger;
    Ref<Image> targetImage;
    BOOST_DESCRIBE_CLASS(MessageImage, (), (trigger, targetImage), (), ())
};

// Reacts to the message bus: registers with the manager at start (creating one when the scene
// has none) and leaves it when destroyed. Triggers match exactly, letter case included; every
// matching entry reacts, in array order.
class GlobalMessageEventReceiver : public Component {
public:
    std::vector<MessageEvent> MessageEvents;
    std::vector<MessageImage> MessageImages;

    void globalMessage(const std::string& trigger);
    void globalImage(const std::string& trigger, Sprite* sprite);

    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(GlobalMessageEventReceiver, (),
                         (MessageEvents, MessageImages, globalMessage), (), ())
};

}  // namespace corvel
