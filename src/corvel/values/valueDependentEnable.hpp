#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

// Shows an object while a value's amount is at least the limit, hides it below; checked
// every frame. Without the value or the object it does nothing.
class valueDependentEnable : public Component {
public:
    Ref<ValueScript> value;
    Ref<SceneObject> go;
    float limitToEnable = 0.5f;

    void update() override;

    BOOST_DESCRIBE_CLASS(valueDependentEnable, (), (value, go, limitToEnable), (), ())
};

}  // namespace corvel
