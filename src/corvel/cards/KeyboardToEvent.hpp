#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/KeyCode.hpp"

namespace corvel {

// Fires a hook when a key goes down and another when it comes up, once per frame for each
// entry in order; a key pressed and released within one frame fires both, down first.
class KeyboardToEvent : public Component {
public:
    struct C_KeyEvent {
        KeyCode key = KeyCode::None;
        mEvent keyDown;
        mEvent keyUp;

        BOOST_DESCRIBE_CLASS(C_KeyEvent, (), (key, keyDown, keyUp), (), ())
    };

    std::vector<C_KeyEvent> keyEvents;

    void update() override;

    BOOST_DESCRIBE_CLASS(KeyboardToEvent, (), (keyEvents), (), ())
};

}  // namespace corvel
