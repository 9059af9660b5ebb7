#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Shows an object when the back key (Escape on a desktop) goes down, or when a hook asks.
class BackActivate : public Component {
public:
    Ref<SceneObject> activateGO;

    void activate();

    void update() override;

    BOOST_DESCRIBE_CLASS(BackActivate, (), (activateGO, activate), (), ())
};

}  // namespace corvel
