#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Closes one object and opens another when the back key (Escape on a desktop) goes down, or
// when a hook asks: a panel going back to the one it came from.
class BackDeActivate : public Component {
public:
    Ref<SceneObject> deactivateGO;
    Ref<SceneObject> activateGO;

    // Hides first, so an object named in both ends up shown.
    void deactivate();

    void update() override;

    BOOST_DESCRIBE_CLASS(BackDeActivate, (), (deactivateGO, activateGO, deactivate), (), ())
};

}  // namespace corvel
