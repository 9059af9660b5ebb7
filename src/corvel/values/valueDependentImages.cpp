/*
 * Turns an amount into a sprite through a list of thresholds, and applies it to the target image
 * after the watched amount has changed.
 */
#include "corvel/values/valueDependentImages.hpp"

namespace corvel {

Sprite* iconForAmount(const std::vector<valueToIcon>& thresholds, float amount) {
    const valueToIcon* candidate = nullptr;
    // List order decides, not the size of the threshold: with thresholds 0, 50, 20 an amount of 60
    // gets the entry of 20.
    for (const valueToIcon& entry : thresholds)
        if (amount >= entry.minValue) candidate = &entry;
    return candidate ? candidate->icon.get() : nullptr;
}

void valueDependentImages::start() {
    startRoutine(refreshEverySecond());
}

Routine valueDependentImages::refreshEverySecond() {
    co_await nextFrame();
    while (true) {
        refresh();
        co_await waitSeconds(1);
    }
}

void valueDependentImages::refresh() {
    const ValueScript* source = lookup_.find(modifier);
    if (!source) return;
    value = source->value;
    if (value == oldValueForIcon) return;
    oldValueForIcon = value;
    Sprite* icon = iconForAmount(valueDependingIcons, value);
    if (Image* image = targetImage.get(); image && icon) image->overrideSprite = icon;
}

}  // namespace corvel
