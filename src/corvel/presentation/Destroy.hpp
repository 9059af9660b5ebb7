#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Destroys an object when a hook asks, at the end of the frame.
class Destroy : public Component {
public:
    Ref<SceneObject> go;

    void DestroyScenenode();

    BOOST_DESCRIBE_CLASS(Destroy, (), (go, DestroyScenenode), (), ())
};

}  // namespace corvel
