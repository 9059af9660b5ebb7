/*
 * Shows a value's current, lowest and highest amounts in optional texts, sliders and images. Each
 * refresh looks the value up, reads the three amounts once and writes them to whichever widgets
 * are set. Texts get the multiplied number, while sliders and images show the plain amount against
 * the value's upper limit.
 */
#include "corvel/values/ValueDisplay.hpp"

#include <algorithm>

#include "corvel/platform/NumberText.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void ValueDisplay::start() {
    // Shown at once, because the routine waits a second before its first refresh.
    showMinMaxValue();
    startRoutine(refreshEverySecond());
}

Routine ValueDisplay::refreshEverySecond() {
    for (;;) {
        co_await waitRealSeconds(1);
        showMinMaxValue();
    }
}

void ValueDisplay::showMinMaxValue() {
    // Looked up again each time, so a value that registers later is picked up by the next refresh.
    vs = valueManager::instance ? valueManager::instance->getFirstFittingValue(valueTyp) : nullptr;
    ValueScript* value = vs.get();
    // With no value the widgets keep what they last showed.
    if (!value) return;
    const float amount = value->value;
    const float lowest = value->getMinValue();
    const float highest = value->getMaxValue();
    // This is the configured limit, not the highest amount reached, so all three sliders and
    // images share one scale.
    const float max = value->limits.max;

    auto write = [&](const Ref<Text>& text, float number) {
        if (Text* t = text.get()) t->text = formatNumber(number * displayMultiplier, formatter);
    };
    write(maxValueText, highest);
    write(minValueText, lowest);
    write(currentValueText, amount);

    auto slide = [&](const Ref<Slider>& slider, float number) {
        if (Slider* s = slider.get()) {
            // The scale is set before the number, so the number is placed on the current scale.
            s->maxValue = max;
            s->setValue(number);
        }
    };
    slide(currentValueSlider, amount);
    slide(minValueSlider, lowest);
    slide(maxValueSlider, highest);

    // A fill amount lies in 0..1; a maximum of 0 shows an empty fill rather than NaN.
    auto fill = [&](const Ref<Image>& image, float number) {
        // With a maximum of 120, an amount of 30 fills 0.25, and one of 150 is held at 1.
        if (Image* i = image.get())
            i->fillAmount = max != 0 ? std::clamp(number / max, 0.0f, 1.0f) : 0;
    };
    fill(currentValueImage, amount);
    fill(minValueImage, lowest);
    fill(maxValueImage, highest);
}

}  // namespace corvel
