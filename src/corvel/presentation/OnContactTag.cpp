/*
 * Invokes the hook on a collision if the other object's tag matches and `isEnabled` is set.
 */
#include "corvel/presentation/OnContactTag.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void OnContactTag::onCollisionEnter(SceneObject& other) {
    if (debug) logInfo("Debug");
    if (other.tag == Tag && isEnabled) collisionEvent.Invoke();
}

}  // namespace corvel
