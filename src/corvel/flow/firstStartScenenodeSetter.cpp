/*
 * Applies the one-time switch at scene start, then marks it as done in the store.
 */
#include "corvel/flow/firstStartScenenodeSetter.hpp"

#include <string>

#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

const std::string kFirstStartKey = "firstStartUp";

}  // namespace

void firstStartScenenodeSetter::start() {
    PrefsStore& store = world().store();
    if (store.GetInt(kFirstStartKey, 0) != 0) return;
    for (const Ref<SceneObject>& node : scenenodeToDeactivate)
        if (SceneObject* object = node.get()) object->SetActive(false);
    // Activated last, so an object also listed for deactivation ends up active.
    if (SceneObject* object = scenenodeToActivate.get()) object->SetActive(true);
    store.SetInt(kFirstStartKey, 1);
}

}  // namespace corvel
