/*
 * Chooses the sprite, scale and text that announce how an answer would change a value. The three
 * getters share one order of decisions: no change, no usable sprite set, an uncertain change, then
 * a certain one whose sign and size matter. They reach the sets through selectedSet, which
 * tolerates a bad selection. Values find the component through instance, which holds from awake
 * until onDestroy.
 */
#include "corvel/values/ValueChangePreview.hpp"

#include <cmath>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"

namespace corvel {

thread_local ValueChangePreview* ValueChangePreview::instance = nullptr;

void ValueChangePreview::awake() {
    if (instance) {
        logError("Multiple 'ValueChangePreview' configurations, this is error prone.");
        // The first component to awake stays in charge; a later one is never installed.
        return;
    }
    instance = this;
}

void ValueChangePreview::onDestroy() {
    // A refused duplicate must not clear the pointer to the component in charge.
    if (instance == this) instance = nullptr;
}

void ValueChangePreview::setSpriteSet(std::int32_t spriteSetIndex) {
    const auto count = static_cast<std::int64_t>(spriteSets.size());
    // An index outside the list leaves the current selection as it was.
    if (spriteSetIndex >= 0 && spriteSetIndex < count) {
        selectedSpriteset = spriteSetIndex;
        return;
    }
    const std::string start =
        "The selection of sprite set " + int32Text(spriteSetIndex) + " is not possible. ";
    if (count == 0)
        logError(start + "There are no sprite sets defined on 'ValueChangePreview'.");
    else
        logError(start +
                 "The index of the sprite sets on 'ValueChangePreview' are defined from 0 to " +
                 std::to_string(count - 1) + ".");
}

const valueChangeSpriteSet* ValueChangePreview::selectedSet() {
    // Checked again here because the field is public and can be set without passing through
    // setSpriteSet.
    if (selectedSpriteset >= 0 && static_cast<std::size_t>(selectedSpriteset) < spriteSets.size())
        return &spriteSets[static_cast<std::size_t>(selectedSpriteset)];
    // The content can select a set that is not there; the previews then stay hidden.
    if (!reportedMissingSet_) {
        // The getters can run every frame, so the flag keeps a bad selection from flooding the
        // log.
        reportedMissingSet_ = true;
        logWarning("Corvel warning (ValueChangePreview): sprite set " +
                   int32Text(selectedSpriteset) +
                   " is not defined, so the previews of changes stay hidden.");
    }
    return nullptr;
}

Sprite* ValueChangePreview::getPreviewSprite(bool changes, float value, bool randomIndependant) {
    // This sprite belongs to no set, so it is available even when the selection is bad.
    if (!changes) return noChanges.get();
    const valueChangeSpriteSet* set = selectedSet();
    if (!set) return nullptr;
    if (!randomIndependant) return set->valueUnclear.get();
    // A certain change of exactly 0 shows the rising sprite.
    return value >= 0 ? set->valueRises.get() : set->valueFalls.get();
}

float ValueChangePreview::getPreviewSize(bool changes, float value, bool randomIndependant) {
    if (!changes) return 0;
    const valueChangeSpriteSet* set = selectedSet();
    if (!set) return 0;
    // An uncertain change has no dependable size to look up, so its sprite is shown at scale 1.
    if (!randomIndependant) return 1;
    // The curve is read by magnitude: changes of -5 and 5 get the same scale, and only the sprite
    // tells them apart.
    return set->spriteSize.Evaluate(std::fabs(value));
}

std::string ValueChangePreview::getPreviewText(bool changes, float value, bool randomIndependant) {
    if (!changes || !randomIndependant) return "";
    const valueChangeSpriteSet* set = selectedSet();
    if (!set || !set->showTextValue) return "";
    return formatNumber(value, set->textFormatter);
}

}  // namespace corvel
