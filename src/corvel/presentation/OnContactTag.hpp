#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Collider2D.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"

namespace corvel {

// Fires a hook when a collider on this object begins to touch an object with a given tag
// (case-sensitive). Triggers do not count: see OnEnterTag.
class OnContactTag : public Component, public ContactReceiver {
public:
    std::string Tag = "Player";
    bool isEnabled = true;
    bool debug = false;  // logs every contact, whatever its tag
    mEvent collisionEvent;

    void onCollisionEnter(SceneObject& other) override;

    BOOST_DESCRIBE_CLASS(OnContactTag, (), (Tag, isEnabled, debug, collisionEvent), (), ())
};

}  // namespace corvel
