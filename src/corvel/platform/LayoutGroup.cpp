/*
 * Lines up the active children in two passes over the same list: the first adds up their lengths
 * to find the overflow, the second sets anchors and positions, shifted by the scrollbar.
 */
#include "corvel/platform/LayoutGroup.hpp"

#include <algorithm>

#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void LayoutGroup::lateUpdate() {
    arrange();
}

void LayoutGroup::arrange() {
    const bool vertical = direction == LayoutDirection::Vertical;
    const auto length = [vertical](const Transform& t) {
        return vertical ? t.sizeDelta.y : t.sizeDelta.x;
    };
    // Children going at the end of the frame still hold their place until then.
    float content = padding;
    for (const auto& child : gameObject().children())
        if (child->activeSelf()) content += length(child->transform) + spacing;
    // Each child added a spacing after itself, so the last one is taken off. Lengths 40 and 60,
    // spacing 10 and padding 5 make 125 - 10 = 115, which overflows a size of 80 by 35.
    const float overflow = std::max(0.0f, content - spacing - length(gameObject().transform));
    const float shift = scrollbar ? std::clamp(scrollbar->value, 0.0f, 1.0f) * overflow : 0.0f;
    float at = padding - shift;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        Transform& t = child->transform;
        t.anchorMin = t.anchorMax = vertical ? Vector2{0.5f, 1} : Vector2{0, 0.5f};
        t.pivot = t.anchorMin;
        t.anchoredPosition = vertical ? Vector2{0, -at} : Vector2{at, 0};
        at += length(t) + spacing;
    }
}

}  // namespace corvel
