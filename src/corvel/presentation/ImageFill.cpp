#include "corvel/presentation/ImageFill.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvel {

namespace {

// Where a ray from the centre, turned clockwise from straight up by `turns` of a full turn,
// leaves the unit square.
Vector2 edgePoint(float turns) {
    const float angle = turns * 2 * std::numbers::pi_v<float>;
    const float dx = std::sin(angle), dy = std::cos(angle);
    const float reach = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + dx * reach, 0.5f + dy * reach};
}

}  // namespace

std::vector<Vector2> fillPolygon(FillMethod method, float amount) {
    if (!std::isfinite(amount) || amount <= 0) return {};
    amount = std::min(amount, 1.0f);
    switch (method) {
        case FillMethod::Horizontal:
            return {{0, 0}, {amount, 0}, {amount, 1}, {0, 1}};
        case FillMethod::Vertical:
            return {{0, 0}, {1, 0}, {1, amount}, {0, amount}};
        case FillMethod::Radial360:
            break;
    }
    // A fan about the centre, through the corners the sweep passes: the top-right one an
    // eighth of a turn from the top, the others a quarter turn apart.
    std::vector<Vector2> fan{{0.5f, 0.5f}, {0.5f, 1}};
    for (float corner = 0.125f; corner < amount; corner += 0.25f) fan.push_back(edgePoint(corner));
    fan.push_back(edgePoint(amount));
    return fan;
}

}  // namespace corvel
