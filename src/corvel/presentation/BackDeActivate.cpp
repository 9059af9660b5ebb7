#include "corvel/presentation/BackDeActivate.hpp"

#include "corvel/platform/KeyCode.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void BackDeActivate::deactivate() {
    // Both are read before either changes: hiding the first may disable this component.
    SceneObject* hide = deactivateGO.get();
    SceneObject* show = activateGO.get();
    if (hide) hide->SetActive(false);
    if (show) show->SetActive(true);
}

void BackDeActivate::update() {
    if (world().input().GetKeyDown(KeyCode::Escape)) deactivate();
}

}  // namespace corvel
