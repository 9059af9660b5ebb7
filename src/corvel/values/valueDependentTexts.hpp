#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/values/ValueLookup.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

// A text that follows a value: the last threshold the amount reaches gives the text
// (translated, placeholders filled), the empty text when none does; checked once a second.
class valueDependentTexts : public Component {
public:
    EventScript::C_Texts textTarget;
    valueDefinitions::values modifier = valueDefinitions::name;
    std::vector<valueToText> valueDependingTexts;
    float value = 0;
    float oldValueForText = -1;

    void refresh();

    void start() override;

    BOOST_DESCRIBE_CLASS(valueDependentTexts, (),
                         (textTarget, modifier, valueDependingTexts, value, oldValueForText,
                          refresh),
                         (), ())

private:
    Routine refreshEverySecond();
    ValueLookup lookup_;
};

}  // namespace corvel
