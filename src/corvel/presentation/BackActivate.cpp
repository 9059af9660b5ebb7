/*
 * Polls the back key in update and shows the target through the same activate that hooks call.
 */
#include "corvel/presentation/BackActivate.hpp"

#include "corvel/platform/KeyCode.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void BackActivate::activate() {
    if (SceneObject* object = activateGO.get()) object->SetActive(true);
}

void BackActivate::update() {
    if (world().input().GetKeyDown(KeyCode::Escape)) activate();
}

}  // namespace corvel
