/*
 * Keeps one game value: its amount, limits, stored copy and display. awake loads or draws the
 * amount, start registers it with the value manager, and update refreshes the widgets every frame.
 * Changes assign the amount, apply the limits and save, with addValue and multiplyValue firing a
 * direction hook before the save. takesPart gates registration and storage, so a value that does
 * not take part still shows its amount. Previews of coming changes are held apart and never touch
 * the amount.
 */
#include "corvel/values/ValueScript.hpp"

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/MathExtension.hpp"
#include "corvel/values/ValueChangePreview.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void ValueScript::awake() {
    // Must come before loadValue, which uses the identifier as its storage key.
    identifier = valueTypeName();
    loadValue();
}

void ValueScript::start() {
    // A misnamed type was reported as the content loaded; the value's displays still run.
    if (takesPart()) {
        if (valueManager::instance)
            valueManager::instance->registerValueScript(this);
        else
            logWarning("Corvel warning (ValueScript): '" + valueTypeName() +
                       "' finds no value manager in the scene; it is not registered.");
    }
    // The icon setup is checked once here, so its warnings do not repeat every frame.
    testActualizeIconsBaseOnValue();
    actualizeIconsBaseOnValue();
}

void ValueScript::update() {
    uiConfig& ui = UserInterface;
    // The shown number trails the real amount at a rate independent of the frame rate: a speed of
    // 50 with frames of 0.02 seconds moves it by 1 a frame. Only the bar, slider and text use it;
    // icons and limits follow the amount itself.
    ui.lerpedValue = ui.lerpEnable
                         ? MathExtension::linearInterpolate(ui.lerpedValue, value,
                                                            ui.lerpSpeed * world().time().deltaTime)
                         : value;
    actualizeUI(ui.lerpedValue);
    actualizePreviewElements();
    actualizeIconsBaseOnValue();
}

void ValueScript::onDestroy() {
    // After a wipe the amount in memory is from before it; the next launch draws afresh.
    if (world().store().wipes() == wipesAtLoad_) saveValue();
}

// The amount is put on the limit before the hook runs, so the hook sees the limited amount.
// Reaching a limit exactly fires nothing: with a maximum of 100, going from 95 to 100 is silent,
// while 105 is cut to 100 and fires OnMax.
void ValueScript::limitValue() {
    // Two independent steps: with min above max both hooks fire.
    if (value < limits.min) {
        value = limits.min;
        invokeLimitHook(events.OnMin, false);
    }
    if (value > limits.max) {
        value = limits.max;
        invokeLimitHook(events.OnMax, true);
    }
}

void ValueScript::invokeLimitHook(const mEvent& hook, bool atMax) {
    // Held by reference: the hook may end the game, and the manager goes with the scene.
    const Ref<valueManager> manager = valueManager::instance;
    // Tells the manager which value hit which limit for as long as the hook runs.
    if (manager)
        manager->beginLimitHook(
            {identifier, gameObject().name, atMax, atMax ? limits.max : limits.min});
    hook.Invoke();
    // Ends on the same manager that began, even if the hook has replaced or cleared the instance.
    if (manager) manager->endLimitHook();
}

// Limit hooks fire before the direction hook, and the save comes last, so what is stored and
// returned includes anything the hooks changed. Adding 10 to 95 with a maximum of 100 gives 105,
// is cut to 100, fires OnMax and then OnIncrease, and saves 100.
float ValueScript::addValue(float increment) {
    if (debugValueChanges)
        logInfo("Value '" + valueTypeName() + "': " + floatText(value) + " increment by " +
                floatText(increment));
    value += increment;
    limitValue();
    // The sign of the increment decides even if the limit left the amount where it was; adding 0
    // counts as an increase.
    if (increment >= 0)
        events.OnIncrease.Invoke();
    else
        events.OnDecrease.Invoke();
    saveValue();
    if (debugValueChanges)
        logInfo("Value '" + valueTypeName() + "' is now " + floatText(value) + " (after limiter)");
    return value;
}

// Doubling -10 gives -20 yet fires OnIncrease, and halving it to -5 fires OnDecrease.
float ValueScript::multiplyValue(float multiplier) {
    value *= multiplier;
    limitValue();
    // The factor decides, not the sign of the amount.
    if (multiplier >= 1)
        events.OnIncrease.Invoke();
    else
        events.OnDecrease.Invoke();
    saveValue();
    return value;
}

// Limit hooks can fire here, but neither OnIncrease nor OnDecrease does.
float ValueScript::setValue(float newValue) {
    value = newValue;
    limitValue();
    saveValue();
    return value;
}

// loadValue calls this during awake, so a limit hook can fire before start has registered the
// value.
float ValueScript::setValueRandom() {
    float drawn = world().random().Range(limits.randomMin, limits.randomMax);
    // Rounded before limiting, so the limits have the last word: 9.6 becomes 10, and a maximum of
    // 9.5 then brings it to 9.5.
    if (limits.roundToWholeNumbers) drawn = roundToEven(drawn);
    value = drawn;
    limitValue();
    saveValue();
    return value;
}

void ValueScript::newGameStart() {
    // A kept value carries its amount over into the new game.
    if (!keepValue) setValueRandom();
}

void ValueScript::loadValue() {
    // Recorded so that onDestroy can tell whether the store was wiped since this load.
    wipesAtLoad_ = world().store().wipes();
    // An entry that fails its checksum still counts as present and loads as 0.
    if (takesPart() && SecureKeystash::HasKey(identifier))
        value = SecureKeystash::GetFloat(identifier);
    else
        setValueRandom();
}

void ValueScript::saveValue() {
    if (takesPart()) SecureKeystash::SetFloat(identifier, value);
}

void ValueScript::saveMinMax() {
    if (!takesPart()) return;
    const std::string minKey = identifier + "_min";
    const std::string maxKey = identifier + "_max";
    const float storedMin = SecureKeystash::GetFloat(minKey);
    const float storedMax = SecureKeystash::GetFloat(maxKey);
    // Without the key test, the first amount would be compared with a minimum that was never
    // recorded.
    if (!SecureKeystash::HasKey(minKey) || value < storedMin)
        SecureKeystash::SetFloat(minKey, value);
    if (value > storedMax) SecureKeystash::SetFloat(maxKey, value);
}

float ValueScript::getMinValue() {
    // The suffixes in this getter and the next must match those saveMinMax writes.
    return SecureKeystash::GetFloat(identifier + "_min");
}

float ValueScript::getMaxValue() {
    return SecureKeystash::GetFloat(identifier + "_max");
}

void ValueScript::actualizeUI(float uiValue) {
    uiConfig& ui = UserInterface;
    // The lower limit is not subtracted. A maximum of 0 shows an empty bar rather than NaN.
    const float fraction = limits.max != 0 ? uiValue / limits.max : 0;
    // Bar and slider take the fraction, so 25 of 100 is 0.25, while the text shows the amount.
    if (Scrollbar* bar = ui.uiScrollbar.get()) bar->setSize(fraction);
    if (Slider* slider = ui.uiSlider.get()) slider->setValue(fraction);
    if (Text* text = ui.textValue.get()) text->text = uiText_.text(uiValue, ui.formatter);
}

void ValueScript::actualizePreviewElements() {
    Image* image = UserInterface.valueChangePreview.valueChangeImage.get();
    Text* text = UserInterface.valueChangePreview.valueChangeText.get();
    // Leaving here keeps a value with no preview elements from warning about a missing look.
    if (!image && !text) return;
    // These stay as setPreviewValues left them until clearPreviewValues, so the preview is redrawn
    // the same way each frame.
    const bool c = nextValueChange.valueWasSetForChange;
    const float v = nextValueChange.valueChange;
    const bool r = nextValueChange.randomIndependant;
    ValueChangePreview* look = ValueChangePreview::instance;
    if (!look) {
        // Without a look the preview stays hidden.
        if (!reportedMissingPreviewLook_) {
            reportedMissingPreviewLook_ = true;
            logWarning("Corvel warning (ValueScript): '" + valueTypeName() +
                       "' has a preview element but the scene has no 'ValueChangePreview'.");
        }
        // A scale of zero hides the image while its object stays active.
        if (image) image->gameObject().transform.localScale = {0, 0, 1};
        if (text) text->text.clear();
        return;
    }
    if (image) {
        image->sprite = look->getPreviewSprite(c, v, r);
        const float s = look->getPreviewSize(c, v, r);
        image->gameObject().transform.localScale = {s, s, 1};
    }
    if (text) text->text = look->getPreviewText(c, v, r);
}

void ValueScript::actualizeIconsBaseOnValue() {
    const valueDependantIcon& icons = UserInterface.valueDependingIcons;
    // Icons are touched only when the amount differs from the one last handled.
    if (value != oldValueForIcon && !icons.baseIcons.empty() && !icons.valueIcon.empty()) {
        const valueToIcon* candidate = nullptr;
        // The last threshold reached wins, which relies on ascending order: with 0, 10 and 30, an
        // amount of 15 passes 0 and 10 and takes the icon of 10.
        for (const valueToIcon& entry : icons.valueIcon)
            if (value >= entry.minValue) candidate = &entry;
        // An amount below every threshold leaves the present icons in place.
        if (candidate) {
            for (const Ref<Image>& target : icons.baseIcons) {
                if (Image* image = target.get())
                    image->overrideSprite = candidate->icon;
                else
                    logWarning(
                        "One or more target images (icons) are not defined for the value "
                        "dependent replacement at the valueScript for '" +
                        valueTypeName() + "'.");
            }
        }
    }
    // Recorded even if nothing was replaced, so a missing target image is reported once per change
    // and not every frame.
    oldValueForIcon = value;
}

void ValueScript::testActualizeIconsBaseOnValue() {
    const valueDependantIcon& icons = UserInterface.valueDependingIcons;
    if (icons.baseIcons.empty() != icons.valueIcon.empty())
        logWarning("ValueScript: depending icons are not fitting. Number of target icons are " +
                   std::to_string(icons.baseIcons.size()) + " but source icons are " +
                   std::to_string(icons.valueIcon.size()) + " at the valueScript for '" +
                   valueTypeName() + "'.");
    if (icons.valueIcon.empty()) return;
    bool ordered = icons.valueIcon.front().minValue <= 0.01f;
    // With this start the first threshold must lie above -1, besides being at most 0.01. An order
    // of 0, 30, 10 fails at 10, which is not above 30.
    float previous = -1;
    std::string list;
    // The loop goes on after a failure so that the warning lists every threshold.
    for (const valueToIcon& entry : icons.valueIcon) {
        ordered = ordered && entry.minValue > previous;
        previous = entry.minValue;
        list += floatText(entry.minValue) + " - ";
    }
    if (!ordered)
        logWarning(
            "ValueScript: value depending icon order not fitting. First minValue should start "
            "with 0 and then ascend for each element. e.g. 0 - 10 - 30 -. Order at the "
            "valueScript for '" +
            valueTypeName() + "' is: " + list + ".");
}

void ValueScript::setPreviewValues(float valueChange, bool randomIndependant) {
    // A second preview within one answer: which change applies is no longer certain.
    nextValueChange.randomIndependant = randomIndependant && !nextValueChange.valueWasSetForChange;
    // A later preview replaces the change and does not add to it.
    nextValueChange.valueChange = valueChange;
    // Set last, because the certainty above depends on whether an earlier preview was already set.
    nextValueChange.valueWasSetForChange = true;
}

void ValueScript::clearPreviewValues() {
    nextValueChange = c_nextValueChage{};
    // Sprite and text are reset at once; the scale follows at the next update.
    if (Image* image = UserInterface.valueChangePreview.valueChangeImage.get())
        if (ValueChangePreview::instance) image->sprite = ValueChangePreview::instance->noChanges;
    if (Text* text = UserInterface.valueChangePreview.valueChangeText.get()) text->text.clear();
}

}  // namespace corvel
