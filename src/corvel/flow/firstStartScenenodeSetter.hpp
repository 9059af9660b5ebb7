#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Switches scene objects once, on the very first launch of the app (a welcome panel, say):
// the plain entry "firstStartUp" is absent or 0 until then.
class firstStartScenenodeSetter : public Component {
public:
    std::vector<Ref<SceneObject>> scenenodeToDeactivate;
    Ref<SceneObject> scenenodeToActivate;

    void start() override;

    BOOST_DESCRIBE_CLASS(firstStartScenenodeSetter, (),
                         (scenenodeToDeactivate, scenenodeToActivate), (), ())
};

}  // namespace corvel
