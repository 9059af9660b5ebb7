#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Collider2D.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"

namespace corvel {

// Fires a hook when an object with a given tag (case-sensitive) enters a trigger collider on
// this object, or this object's collider enters its trigger.
class OnEnterTag : public Component, public ContactReceiver {
public:
    std::string Tag = "Player";
    bool isEnabled = true;
    mEvent enterEvent;

    void onTriggerEnter(SceneObject& other) override;

    BOOST_DESCRIBE_CLASS(OnEnterTag, (), (Tag, isEnabled, enterEvent), (), ())
};

}  // namespace corvel
