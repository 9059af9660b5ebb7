/*
 * Tests the conditions to choose one of two sprite sets, then overrides the target image's sprite
 * with the picture that iconForAmount finds for the value's amount.
 */
#include "corvel/values/valueDependentConditionalImages.hpp"

#include "corvel/values/valueDependentImages.hpp"

namespace corvel {

void valueDependentConditionalImages::start() {
    if (actualizationType == automatic) startRoutine(updateEveryFrame());
}

Routine valueDependentConditionalImages::updateEveryFrame() {
    co_await nextFrame();
    while (true) {
        ExecuteConditionCheck();
        co_await nextFrame();
    }
}

void valueDependentConditionalImages::ExecuteConditionCheck() {
    const std::vector<valueToIcon>& set =
        EventScript::AreConditinsForResultMet(conditionsToTest) ? TrueSpriteSet : FalseSpriteSet;
    const ValueScript* source = lookup_.find(modifier);
    if (!source) return;
    // A null icon, as when the amount reaches no threshold, leaves the earlier override in place.
    Sprite* icon = iconForAmount(set, source->value);
    if (Image* image = targetImage.get(); image && icon) image->overrideSprite = icon;
}

}  // namespace corvel
