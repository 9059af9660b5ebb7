/*
 * Queues the referenced object for destruction; an empty reference is ignored.
 */
#include "corvel/presentation/Destroy.hpp"

#include "corvel/platform/World.hpp"

namespace corvel {

void Destroy::DestroyScenenode() {
    if (SceneObject* object = go.get()) world().destroy(*object);
}

}  // namespace corvel
