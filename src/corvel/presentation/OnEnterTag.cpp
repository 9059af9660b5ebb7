/*
 * Invokes the hook on trigger entry if tag and `isEnabled` allow.
 */
#include "corvel/presentation/OnEnterTag.hpp"

#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void OnEnterTag::onTriggerEnter(SceneObject& other) {
    if (other.tag == Tag && isEnabled) enterEvent.Invoke();
}

}  // namespace corvel
