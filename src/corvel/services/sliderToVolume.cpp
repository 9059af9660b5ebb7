#include "corvel/services/sliderToVolume.hpp"

#include <algorithm>

#include "corvel/platform/World.hpp"
#include "corvel/services/AudioVolume.hpp"

namespace corvel {

void sliderToVolume::setVolume(float value) {
    const float maximum = volumeSlider ? volumeSlider->maxValue : 1.0f;
    // Written so that a maximum that is not a number gives silence too.
    if (!(maximum > 0) || AudioVolume::switchedOff(world().store())) {
        world().audio().setMasterVolume(0);
        return;
    }
    // Held before it is set, so a share beyond any float still reads as full.
    world().audio().setMasterVolume(std::clamp(value / maximum, 0.0f, 1.0f));
}

void sliderToVolume::applySliderVolume() {
    if (const Slider* slider = volumeSlider.get()) setVolume(slider->value);
}

}  // namespace corvel
