/*
 * Compares the value's amount with the limit and calls SetActive just when the object's own active
 * flag disagrees with the outcome.
 */
#include "corvel/values/valueDependentEnable.hpp"

namespace corvel {

void valueDependentEnable::update() {
    const ValueScript* source = value.get();
    SceneObject* object = go.get();
    if (!source || !object) return;
    if (source->value >= limitToEnable && !object->activeSelf())
        object->SetActive(true);
    else if (source->value < limitToEnable && object->activeSelf())
        object->SetActive(false);
}

}  // namespace corvel
