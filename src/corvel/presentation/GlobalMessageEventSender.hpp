#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Publishes a trigger word on the message bus (a hook target). Without a manager it warns and
// reaches the active receivers of the scene directly.
class GlobalMessageEventSender : public Component {
public:
    void GlobalMessage(const std::string& trigger);

    BOOST_DESCRIBE_CLASS(GlobalMessageEventSender, (), (GlobalMessage), (), ())
};

}  // namespace corvel
