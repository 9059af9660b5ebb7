#pragma once

namespace corvel {

class MathExtension {
public:
    // actual moved towards target by at most step; exactly target once it is within step.
    static float linearInterpolate(float actual, float target, float step);
};

}  // namespace corvel
