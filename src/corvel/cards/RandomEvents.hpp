#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"

namespace corvel {

// One of several hooks, chosen uniformly at random each time.
class RandomEvents : public Component {
public:
    std::vector<mEvent> randomEvents;

    // Without hooks nothing is invoked; a warning names the object.
    void executeRandomEvent();

    BOOST_DESCRIBE_CLASS(RandomEvents, (), (randomEvents, executeRandomEvent), (), ())
};

}  // namespace corvel
