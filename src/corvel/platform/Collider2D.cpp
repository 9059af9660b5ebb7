/*
 * Reduces colliders to circles or unrotated boxes in scene coordinates and tests two of them for
 * overlap. Position and scale are worked out from the chain of parents at every call and nothing
 * is cached, so a moved or rescaled object counts from the next test. awake puts the collider on
 * its world's contact list, whose step then calls overlaps on pairs.
 */
#include "corvel/platform/Collider2D.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

struct Circle {
    Vector2 centre;
    float radius;
};

struct Box {
    Vector2 centre;
    Vector2 half;
};

// Uneven scale does not make an ellipse: the larger axis wins, so radius 0.5 under scale (2, -3)
// becomes 1.5. The absolute values keep a mirroring scale from making the radius negative.
Circle circleOf(const CircleCollider2D& c) {
    const Vector2 scale = c.worldScale();
    return {c.worldCentre(), c.radius * std::max(std::abs(scale.x), std::abs(scale.y))};
}

Box boxOf(const BoxCollider2D& b) {
    const Vector2 scale = b.worldScale();
    return {b.worldCentre(), {std::abs(b.size.x * scale.x) / 2, std::abs(b.size.y * scale.y) / 2}};
}

bool overlap(const Box& a, const Box& b) {
    return std::abs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
           std::abs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
}

bool overlap(const Circle& a, const Circle& b) {
    const float dx = a.centre.x - b.centre.x, dy = a.centre.y - b.centre.y;
    const float reach = a.radius + b.radius;
    return dx * dx + dy * dy < reach * reach;
}

// The box's point nearest the circle's centre lies inside the circle.
bool overlap(const Box& a, const Circle& b) {
    // A centre within the box's span stays as it is, giving distance 0 on that axis; for a span of
    // 0 to 2, a centre at 5 gives 2.
    const float nx = std::clamp(b.centre.x, a.centre.x - a.half.x, a.centre.x + a.half.x);
    const float ny = std::clamp(b.centre.y, a.centre.y - a.half.y, a.centre.y + a.half.y);
    const float dx = b.centre.x - nx, dy = b.centre.y - ny;
    return dx * dx + dy * dy < b.radius * b.radius;
}

}  // namespace

void Collider2D::awake() {
    world().contacts().add(*this);
}

Vector2 Collider2D::worldCentre() const {
    Vector2 p = offset;
    // From the object outward, each level scales the point before adding its position: offset 1 on
    // an object at 2 with scale 3, under a parent at 10 with scale 2, gives 5 and then 20.
    for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
        const Transform& t = o->transform;
        p = {p.x * t.localScale.x + t.localPosition.x, p.y * t.localScale.y + t.localPosition.y};
    }
    return p;
}

Vector2 Collider2D::worldScale() const {
    Vector2 s{1, 1};
    for (const SceneObject* o = &gameObject(); o; o = o->parent())
        s = {s.x * o->transform.localScale.x, s.y * o->transform.localScale.y};
    return s;
}

bool overlaps(const Collider2D& a, const Collider2D& b) {
    const auto* boxA = dynamic_cast<const BoxCollider2D*>(&a);
    const auto* boxB = dynamic_cast<const BoxCollider2D*>(&b);
    const auto* circleA = dynamic_cast<const CircleCollider2D*>(&a);
    const auto* circleB = dynamic_cast<const CircleCollider2D*>(&b);
    if (boxA && boxB) return overlap(boxOf(*boxA), boxOf(*boxB));
    if (circleA && circleB) return overlap(circleOf(*circleA), circleOf(*circleB));
    if (boxA && circleB) return overlap(boxOf(*boxA), circleOf(*circleB));
    if (circleA && boxB) return overlap(boxOf(*boxB), circleOf(*circleA));
    // A bare Collider2D has no shape.
    return false;
}

}  // namespace corvel
