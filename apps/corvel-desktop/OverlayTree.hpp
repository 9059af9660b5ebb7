#pragma once

// Objects the app draws over the scene itself (not part of any scene): a detached tree of
// images and texts laid out on the reference canvas like the scene's roots.

#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/presentation/Layout.hpp"

namespace corvel::overlay {

// Anchors span the part of the parent from `anchorMin` to `anchorMax`; `size` adds to it.
Transform placed(Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
                 Vector2 pivot = {0.5f, 0.5f});

SceneObject& child(SceneObject& parent, std::string name, const Transform& transform);
Image& image(SceneObject& object, Color color);
Text& text(SceneObject& object, int fontSize, TextAnchor alignment, Color color);

}  // namespace corvel::overlay
