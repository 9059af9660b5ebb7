#include "corvel/platform/Random.hpp"

namespace corvel {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every outcome equally likely for spans that do not divide 2^32.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    constexpr float top = 16777215.0f;
    return static_cast<float>(engine_() >> 8) / top;
}

float Random::Range(float min, float max) {
    const float t = value();
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

}  // namespace corvel
