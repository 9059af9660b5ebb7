#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// Publishes a trigger word with its sprite on the message bus (a hook target), for the
// receivers' images. Without a manager it warns and reaches the scene's receivers directly.
class GlobalMessageImageSender : public Component {
public:
    Ref<Sprite> sprite;

    void GlobalMessage(const std::string& trigger);

    BOOST_DESCRIBE_CLASS(GlobalMessageImageSender, (), (sprite, GlobalMessage), (), ())
};

}  // namespace corvel
