#include "corvel/platform/Component.hpp"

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

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = object_ ? object_->world() : nullptr;
    if (!w || !object_->activeInHierarchy()) return;
    if (enabled)
        w->enableComponent(*this);
    else
        w->disableComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    world().routines().stop(handle);
}

void Component::stopAllRoutines() {
    world().routines().stopAll(this);
}

}  // namespace corvel
