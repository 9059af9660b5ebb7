#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/ValueLookup.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

// An image whose picture follows a value: the last threshold the amount reaches gives the
// override sprite, checked once a second of game time.
class valueDependentImages : public Component {
public:
    Ref<Image> targetImage;
    valueDefinitions::values modifier = valueDefinitions::name;
    std::vector<valueToIcon> valueDependingIcons;
    float value = 0;
    float oldValueForIcon = -1;

    void refresh();

    void start() override;

    BOOST_DESCRIBE_CLASS(valueDependentImages, (),
                         (targetImage, modifier, valueDependingIcons, value, oldValueForIcon,
                          refresh),
                         (), ())

private:
    Routine refreshEverySecond();
    ValueLookup lookup_;
};

// The icon of the last entry whose minValue the amount reaches; nullptr when none does.
Sprite* iconForAmount(const std::vector<valueToIcon>& thresholds, float amount);

}  // namespace corvel
