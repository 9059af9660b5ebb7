/*
 * Small value types for vectors, pixel sizes and colours, with arithmetic that works part by part
 * and returns new values. Equality is exact, with no tolerance for rounding errors. Vectors start
 * at zero, but a colour starts with all its parts at 1.
 */
#pragma once

#include <boost/describe/class.hpp>
#include <cmath>

namespace corvel {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};
// Whole pixels: a screen size.
struct Vector2Int {
    int x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
};
BOOST_DESCRIBE_STRUCT(Vector2Int, (), (x, y))
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
inline Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

// To the nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4),
// whatever the floating-point rounding mode is.
inline float roundToEven(float v) {
    // floor goes down for negative values too, so diff is never negative: -2.5 gives lower -3 and
    // diff 0.5.
    const float lower = std::floor(v);
    const float diff = v - lower;
    if (diff > 0.5f) return lower + 1;
    if (diff < 0.5f) return lower;
    // fmod keeps the sign, so an odd negative gives -1; testing against 0 covers both signs, and
    // -2.5 ends at -2.
    return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}

}  // namespace corvel
