#pragma once

#include <utility>
#include <vector>

#include "corvel/platform/Collider2D.hpp"
#include "corvel/platform/Object.hpp"

namespace corvel {

// The contact test of a world: once a frame, after the updates, every pair of colliders on
// show on different objects that overlaps now and did not in the frame before is reported to
// the contact receivers on both objects, each told the other object.
class Contacts {
public:
    // Each collider joins when it comes into the scene; it leaves when it is gone.
    void add(Collider2D& collider) { colliders_.emplace_back(&collider); }
    void step();

private:
    std::vector<Ref<Collider2D>> colliders_;  // in the order they came
    using Pair = std::pair<Ref<Collider2D>, Ref<Collider2D>>;
    std::vector<Pair> touching_;  // overlapping at the last step
};

}  // namespace corvel
