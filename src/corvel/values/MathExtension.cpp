/*
 * Moves a number by a fixed step without overshooting: from 3 towards 10 by 2 it gives 5, 7, 9 and
 * then exactly 10.
 */
#include "corvel/values/MathExtension.hpp"

namespace corvel {

float MathExtension::linearInterpolate(float actual, float target, float step) {
    if (actual < target - step) return actual + step;
    if (actual > target + step) return actual - step;
    return target;
}

}  // namespace corvel
