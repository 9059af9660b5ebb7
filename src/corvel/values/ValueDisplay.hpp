#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// One value's amount with the lowest and highest amounts it ever reached, for a statistics
// screen; refreshed at start and then every second of real time.
class ValueDisplay : public Component {
public:
    Ref<ValueScript> vs;  // resolved from valueTyp at every refresh
    valueDefinitions::values valueTyp = valueDefinitions::name;
    Ref<Text> currentValueText;
    Ref<Text> minValueText;
    Ref<Text> maxValueText;
    Ref<Slider> currentValueSlider;
    Ref<Slider> minValueSlider;
    Ref<Slider> maxValueSlider;
    Ref<Image> currentValueImage;
    Ref<Image> minValueImage;
    Ref<Image> maxValueImage;
    std::string formatter = "0";
    float displayMultiplier = 1;  // for the texts only

    void showMinMaxValue();

    void start() override;

    BOOST_DESCRIBE_CLASS(ValueDisplay, (),
                         (vs, valueTyp, currentValueText, minValueText, maxValueText,
                          currentValueSlider, minValueSlider, maxValueSlider, currentValueImage,
                          minValueImage, maxValueImage, formatter, displayMultiplier,
                          showMinMaxValue),
                         (), ())

private:
    Routine refreshEverySecond();
};

}  // namespace corvel
