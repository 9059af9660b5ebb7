/*
 * Writes the position and scale straight into the target's transform and touches nothing else on
 * it. A missing target only logs, so a caller looping over several elements carries on with the
 * next.
 */
#include "corvel/presentation/Placement.hpp"

#include <string>

#include "corvel/platform/Log.hpp"

namespace corvel {

void placeElement(const Ref<SceneObject>& target, Vector2 position, Vector3 scale,
                  std::string_view handler, const SceneObject& handlerObject) {
    SceneObject* element = target.get();
    if (!element) {
        logWarning("Missing transform for orientation change. " + std::string(handler) + " at " +
                   handlerObject.name);
        return;
    }
    element->transform.anchoredPosition = position;
    element->transform.localScale = scale;
}

}  // namespace corvel
