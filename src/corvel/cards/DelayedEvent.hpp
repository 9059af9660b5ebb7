#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// Fires AfterDelay once a countdown of `delay` seconds has run out, game time or real time,
// and shows the time left on an optional text and slider.
class DelayedEvent : public Component {
public:
    struct C_UIDisplays {
        Ref<Text> countdownText;
        // A number pattern; "#" shows whole seconds and nothing once they round to 0.
        std::string countdownFormat = "#";
        Ref<Slider> countdownSlider;

        BOOST_DESCRIBE_CLASS(C_UIDisplays, (), (countdownText, countdownFormat, countdownSlider),
                             (), ())
    };

    // A start while counting begins again; otherwise it is ignored.
    bool retriggerable = false;
    // Counts real time, which runs on while the game is paused.
    bool unscaledTime = false;
    bool startOnStart = false;
    float delay = 1;
    C_UIDisplays countdownDisplay;
    mEvent AfterDelay;

    void startEventdelay();

    bool isTimerActive() const { return timerActive; }

    void start() override;

    BOOST_DESCRIBE_CLASS(DelayedEvent, (),
                         (retriggerable, unscaledTime, startOnStart, delay, countdownDisplay,
                          AfterDelay, startEventdelay),
                         (), ())

private:
    // Replaces a running countdown with a new one.
    void restartCountdown();
    Routine countdown(std::uint64_t generation);
    void updateDisplays(float remaining) const;

    bool timerActive = false;
    RoutineHandle running_;
    // Tells the countdown that ends apart from one started in its own hook.
    std::uint64_t generation_ = 0;
};

}  // namespace corvel
