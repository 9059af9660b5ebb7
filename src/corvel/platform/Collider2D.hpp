#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Math.hpp"

namespace corvel {

// A flat shape on its object for contact tests: placed at the object's position in the scene
// (parents' positions and scales applied, rotations left out), its size scaled the same way.
// A trigger reports objects entering it instead of collisions.
class Collider2D : public Component {
public:
    Vector2 offset;
    bool isTrigger = false;

    // Where the shape's centre is in the scene, and how much the object is scaled there.
    Vector2 worldCentre() const;
    Vector2 worldScale() const;

    void awake() override;

    BOOST_DESCRIBE_CLASS(Collider2D, (), (offset, isTrigger), (), ())
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};

    BOOST_DESCRIBE_CLASS(BoxCollider2D, (Collider2D), (size), (), ())
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    BOOST_DESCRIBE_CLASS(CircleCollider2D, (Collider2D), (radius), (), ())
};

// Whether two shapes share area; shapes that only touch do not.
bool overlaps(const Collider2D& a, const Collider2D& b);

// A component told when a collider on its own object begins to touch another object's.
class ContactReceiver {
public:
    virtual ~ContactReceiver() = default;
    // Neither collider is a trigger.
    virtual void onCollisionEnter(SceneObject& /*other*/) {}
    // One of them is a trigger; `other` is the object that entered, or was entered.
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
};

}  // namespace corvel
