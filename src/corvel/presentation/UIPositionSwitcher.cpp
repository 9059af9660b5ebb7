/*
 * Copies a preset into its own object's anchored position; `awake` asks for id 0, which changes
 * nothing if `rects` is empty.
 */
#include "corvel/presentation/UIPositionSwitcher.hpp"

#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void UIPositionSwitcher::awake() {
    SetRectId(0);
}

void UIPositionSwitcher::SetRectId(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= rects.size()) return;
    gameObject().transform.anchoredPosition = rects[static_cast<std::size_t>(id)];
}

}  // namespace corvel
