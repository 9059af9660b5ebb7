#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// Keeps a settings slider's value in the plain store. A stream of changes is written once,
// 0.3 s of real time after the last; a change less than that before the scene unloads is lost.
// Without a constant key the key is "slider_" + the component's instance number, which is the
// same in every run, so each slider keeps one entry across launches.
class saveSlider : public Component {
public:
    float valueOnFirstStartup = 1;
    bool useConstantKey = true;
    std::string prefsKey = "slider_0";
    Ref<Slider> optSliderOutput;
    Ref<Text> optTextSliderValuetext;  // shows the value with the pattern "0.00"
    bool showDebugInformation = false;
    std::int32_t callCounter = 0;  // delayed saves started since the last write
    float m_sliderValue = 0;
    float savedSliderValue = 0;

    // Bound to the slider's change hook: takes the value and (re)starts the delayed save.
    void setSliderValue(float sliderValue);

    void start() override;

    BOOST_DESCRIBE_CLASS(saveSlider, (),
                         (valueOnFirstStartup, useConstantKey, prefsKey, optSliderOutput,
                          optTextSliderValuetext, showDebugInformation, callCounter, m_sliderValue,
                          savedSliderValue, setSliderValue),
                         (), ())

private:
    Routine saveLater();
    void write();
    void refreshText();

    RoutineHandle pendingSave_;
};

}  // namespace corvel
