#pragma once

#include <string_view>

#include "corvel/platform/Math.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Sets an interface element's anchored position and local scale. A missing element is
// skipped with the warning "Missing transform for orientation change. <handler> at <object>",
// naming the handler's type and its scene object.
void placeElement(const Ref<SceneObject>& target, Vector2 position, Vector3 scale,
                  std::string_view handler, const SceneObject& handlerObject);

}  // namespace corvel
