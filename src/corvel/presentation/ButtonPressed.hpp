#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/PointerPressReceiver.hpp"

namespace corvel {

// Whether the pointer holds a press that began on this interface element, for other
// components and animations to read.
class ButtonPressed : public Component, public PointerPressReceiver {
public:
    bool ispressed = false;

    void onPointerDown() override { ispressed = true; }
    void onPointerUp() override { ispressed = false; }

    BOOST_DESCRIBE_CLASS(ButtonPressed, (), (ispressed), (), ())
};

}  // namespace corvel
