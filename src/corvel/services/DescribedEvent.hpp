#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Hook.hpp"

namespace corvel {

// A record holding one event hook; invoking it invokes the hook.
struct mDescribedEvent {
    mEvent event;
    void Invoke() const { event.Invoke(); }
    BOOST_DESCRIBE_CLASS(mDescribedEvent, (), (event), (), ())
};

}  // namespace corvel
