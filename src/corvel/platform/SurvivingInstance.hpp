#pragma once

#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

// A service that lives across scene loads, one a world: the first to wake stays and its object
// survives loads; one that a reloaded scene brings again destroys its object. False for that one.
template <class Service>
bool takeSurvivingInstance(Service*& instance, Service& self) {
    if (instance && instance != &self) {
        self.world().destroy(self.gameObject());
        return false;
    }
    instance = &self;
    self.gameObject().dontDestroyOnLoad = true;
    return true;
}

}  // namespace corvel
