#include "corvel/cards/DelayedEvent.hpp"

#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void DelayedEvent::start() {
    // Whatever was started before the scene ran is replaced, so one countdown drives the
    // displays and the hook fires once.
    if (startOnStart) restartCountdown();
}

void DelayedEvent::startEventdelay() {
    if (retriggerable || !timerActive) restartCountdown();
}

void DelayedEvent::restartCountdown() {
    if (running_) stopRoutine(running_);
    // Set first: the routine runs at once up to its first wait and updates the displays.
    timerActive = true;
    running_ = startRoutine(countdown(++generation_));
}

Routine DelayedEvent::countdown(std::uint64_t generation) {
    float remaining = delay;
    while (remaining > 0) {
        const Time& time = world().time();
        remaining -= unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
        updateDisplays(remaining);
        co_await nextFrame();
    }
    co_await nextFrame();
    AfterDelay.Invoke();
    // The hook may have started a new countdown, which is the one that counts from now on.
    if (generation == generation_) {
        timerActive = false;
        running_ = {};
    }
}

void DelayedEvent::updateDisplays(float remaining) const {
    if (Slider* slider = countdownDisplay.countdownSlider.get()) {
        slider->maxValue = delay;
        slider->setValue(remaining);
    }
    if (Text* text = countdownDisplay.countdownText.get())
        text->text = formatNumber(remaining, countdownDisplay.countdownFormat);
}

}  // namespace corvel
