#include "corvel/platform/LayoutGroup.hpp"

#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void LayoutGroup::lateUpdate() {
    arrange();
}

void LayoutGroup::arrange() {
    const bool vertical = direction == LayoutDirection::Vertical;
    float at = padding;
    for (const auto& child : gameObject().children()) {
        // Children going at the end of the frame still hold their place until then.
        if (!child->activeSelf()) continue;
        Transform& t = child->transform;
        t.anchorMin = t.anchorMax = vertical ? Vector2{0.5f, 1} : Vector2{0, 0.5f};
        t.pivot = t.anchorMin;
        t.anchoredPosition = vertical ? Vector2{0, -at} : Vector2{at, 0};
        at += (vertical ? t.sizeDelta.y : t.sizeDelta.x) + spacing;
    }
}

}  // namespace corvel
