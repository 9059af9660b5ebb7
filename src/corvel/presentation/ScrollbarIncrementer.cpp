#include "corvel/presentation/ScrollbarIncrementer.hpp"

#include <algorithm>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

namespace {

// A handle filling more than this of the track leaves nothing worth scrolling.
constexpr float kFullHandle = 0.99f;

void setInteractable(Button& button, bool interactable) {
    if (button.interactable != interactable) button.interactable = interactable;
}

}  // namespace

void ScrollbarIncrementer::start() {
    button_ = gameObject().GetComponent<Button>();
}

bool ScrollbarIncrementer::setUp() const {
    if (Target && TheOtherButton) return true;
    logError("Setup ScrollbarIncrementer first!");
    return false;
}

void ScrollbarIncrementer::stepBy(float delta) {
    if (!setUp()) return;
    Scrollbar& bar = *Target;
    bar.setValue(std::clamp(bar.value + delta, 0.0f, 1.0f));
}

void ScrollbarIncrementer::Increment() {
    stepBy(Step);
}

void ScrollbarIncrementer::Decrement() {
    stepBy(-Step);
}

void ScrollbarIncrementer::update() {
    // Unset parts skip the frame quietly: the error is for the presses.
    Scrollbar* bar = Target.get();
    Button* other = TheOtherButton.get();
    Button* own = button_.get();
    if (!bar || !other || !own) return;
    const bool scrollable = !(bar->size > kFullHandle);
    setInteractable(*own, scrollable);
    setInteractable(*other, scrollable);
}

}  // namespace corvel
