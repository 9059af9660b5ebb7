/*
 * Ties a component to its world: the world is looked up through the owning object, a change of the
 * enabled flag is passed on to it, and routines are started and stopped there with the component
 * as their owner. The instance number is a hash of a text built from the scene name, the path in
 * the tree and the component's index.
 */
#include "corvel/platform/Component.hpp"

#include <string>

#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

World& Component::world() const {
    World* w = object_ ? object_->world() : nullptr;
    return w ? *w : World::current();
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : "";
}

namespace {

// FNV-1a, 32 bits: fixed by its definition, so the number is the same on every machine.
std::uint32_t fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// "Canvas:0/Settings:2/Volume:1": names with their sibling places, so equal names differ.
std::string placeInTree(const SceneObject& object) {
    const std::string own = object.name + ":" + std::to_string(object.siblingIndex());
    return object.parent() ? placeInTree(*object.parent()) + "/" + own : own;
}

}  // namespace

std::int32_t Component::instanceNumber() const {
    std::string place = world().activeSceneName() + "|";
    if (object_) {
        place += placeInTree(*object_) + "#";
        const auto& components = object_->components();
        // The index tells components of one object apart: the second one on a root "Canvas:0" in
        // scene Main hashes "Main|Canvas:0#1". Renaming or reordering any of these changes the
        // number.
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i].get() == this) place += std::to_string(i);
    }
    // Clearing the top bit keeps the value within 0 to 2147483647, so the cast cannot turn it
    // negative.
    return static_cast<std::int32_t>(fnv1a(place) & 0x7fffffffu);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = object_ ? object_->world() : nullptr;
    // The flag is already stored here; under an inactive object, or outside a world, the change
    // goes no further than that.
    if (!w || !object_->activeInHierarchy()) return;
    if (enabled)
        w->enableComponent(*this);
    else
        w->disableComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    startedRoutines_ = true;
    return world().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    world().routines().stop(handle);
}

void Component::stopAllRoutines() {
    world().routines().stopAll(this);
}

}  // namespace corvel
