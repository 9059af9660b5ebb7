#pragma once

#include <vector>

namespace corvel {

// A float-to-float curve given by keys, linear between them and flat beyond the ends.
struct CurveKey {
    float time = 0;
    float value = 0;
    bool operator==(const CurveKey&) const = default;
};

struct Curve {
    std::vector<CurveKey> keys;  // in time order

    float Evaluate(float time) const {
        if (keys.empty()) return 0;
        if (time <= keys.front().time) return keys.front().value;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const CurveKey& b = keys[i];
            if (time > b.time) continue;
            const CurveKey& a = keys[i - 1];
            const float span = b.time - a.time;
            return span <= 0 ? b.value : a.value + (b.value - a.value) * (time - a.time) / span;
        }
        return keys.back().value;
    }
    bool operator==(const Curve&) const = default;
};

}  // namespace corvel
