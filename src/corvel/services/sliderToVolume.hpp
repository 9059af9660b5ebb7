#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// Maps a slider to the master volume, as the value's share of the slider's maximum. While the
// sound switch (AudioVolume) is off the volume stays silent: the switch wins over the slider.
class sliderToVolume : public Component {
public:
    // Without a slider the value is taken as the share itself (the range 0..1).
    Ref<Slider> volumeSlider;

    // Bound to the slider's change; not stored. A maximum of 0 or below gives silence, and
    // the volume is held in 0..1.
    void setVolume(float value);
    // The slider's own value again; bound after the sound switch's change, so switching the
    // sound on gives back the chosen volume instead of full.
    void applySliderVolume();

    BOOST_DESCRIBE_CLASS(sliderToVolume, (), (volumeSlider, setVolume, applySliderVolume), (), ())
};

}  // namespace corvel
