#pragma once

#include <vector>

#include "corvel/platform/Math.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// The part of an image that fillAmount keeps, as a convex polygon in the image's rectangle
// (0..1 on each side, y up), listed for a triangle fan from its first point. Empty when
// nothing is left; the whole rectangle at 1 or more.
std::vector<Vector2> fillPolygon(FillMethod method, float amount);

}  // namespace corvel
