/*
 * Finds the pairs of colliders that began to overlap since the last step and tells the components
 * on both objects. A step drops references to colliders that are gone, tests the active ones
 * pairwise, replaces the remembered pairs and only then calls the hooks. Since hooks can destroy
 * objects, references are held across those calls and resolved again before use.
 */
#include "corvel/platform/Contacts.hpp"

#include <algorithm>

#include "corvel/platform/SceneObject.hpp"

namespace corvel {

namespace {

// Receivers are looked up when told: a receiver added or destroyed by an earlier one is seen.
void tell(const Ref<SceneObject>& receiver, const Ref<SceneObject>& other, bool trigger) {
    SceneObject* self = receiver.get();
    if (!self) return;
    std::vector<Ref<Component>> components;
    // A copy of the list, because a hook may add or remove components of this object while the
    // loop runs.
    for (const auto& c : self->components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        // Resolved anew in each round: an earlier hook may have destroyed the other object.
        SceneObject* otherObject = other.get();
        if (!c || !otherObject || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        auto* contactReceiver = dynamic_cast<ContactReceiver*>(c);
        if (!contactReceiver) continue;
        if (trigger)
            contactReceiver->onTriggerEnter(*otherObject);
        else
            contactReceiver->onCollisionEnter(*otherObject);
    }
}

}  // namespace

void Contacts::step() {
    // Must come first, since the loop below uses each reference without a null check.
    std::erase_if(colliders_, [](const Ref<Collider2D>& c) { return !c; });
    std::vector<Collider2D*> colliders;
    for (const Ref<Collider2D>& ref : colliders_) {
        Collider2D* c = ref.get();
        if (c->isActiveAndEnabled() && !c->destroyRequested()) colliders.push_back(c);
    }
    std::erase_if(touching_, [](const Pair& p) { return !p.first || !p.second; });
    std::vector<Pair> now, began;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            Collider2D* a = colliders[i];
            Collider2D* b = colliders[j];
            if (&a->gameObject() == &b->gameObject() || !overlaps(*a, *b)) continue;
            const bool before = std::any_of(touching_.begin(), touching_.end(), [&](const Pair& p) {
                return (p.first.get() == a && p.second.get() == b) ||
                       (p.first.get() == b && p.second.get() == a);
            });
            // Pairs still touching are kept too, or they would be reported again at the next step.
            // A pair that parts, or has a collider disabled during a step, drops out and counts as
            // new when it next overlaps.
            now.emplace_back(a, b);
            if (!before) began.emplace_back(a, b);
        }
    }
    touching_ = std::move(now);
    // Reported after the whole test, so what a hook changes waits for the next frame.
    for (const Pair& p : began) {
        Collider2D* a = p.first.get();
        Collider2D* b = p.second.get();
        if (!a || !b) continue;
        const bool trigger = a->isTrigger || b->isTrigger;
        // Both objects are taken before the first call, as its hooks may destroy either collider.
        const Ref<SceneObject> objectA = &a->gameObject(), objectB = &b->gameObject();
        tell(objectA, objectB, trigger);
        tell(objectB, objectA, trigger);
    }
}

}  // namespace corvel
