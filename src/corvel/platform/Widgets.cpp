/*
 * The setters that fire a hook store the new state first and return early when it is unchanged, so
 * a listener that sets the same value again does not loop.
 */
#include "corvel/platform/Widgets.hpp"

#include <algorithm>

namespace corvel {

void Slider::setValue(float newValue) {
    // std::clamp needs its bounds in order, and the range may be reversed: 10 to 0 still bounds 12
    // to 10.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    newValue = std::clamp(newValue, lo, hi);
    if (newValue == value) return;
    value = newValue;
    onValueChanged.Invoke(value);
}

void Scrollbar::setValue(float newValue) {
    newValue = std::clamp(newValue, 0.0f, 1.0f);
    if (newValue == value) return;
    value = newValue;
    onValueChanged.Invoke(value);
}

void Scrollbar::setSize(float newSize) {
    size = std::clamp(newSize, 0.0f, 1.0f);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    onValueChanged.Invoke(isOn);
}

void Button::Press() {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void InputField::setText(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    onValueChanged.Invoke(text);
}

}  // namespace corvel
