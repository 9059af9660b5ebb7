#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// Adds a multiple of one value's amount to another value when a hook calls it. Cards also
// read its entries to preview what their hooks would change.
class addValueToValue : public Component {
public:
    struct resultModifierForAddingValueToValue {
        valueDefinitions::values lArgument = valueDefinitions::name;
        float multiplier = 1;
        valueDefinitions::values rArgument = valueDefinitions::name;

        BOOST_DESCRIBE_CLASS(resultModifierForAddingValueToValue, (),
                             (lArgument, multiplier, rArgument), (), ())
    };

    std::vector<resultModifierForAddingValueToValue> valuesToChange;

    // For each entry in order: lArgument changes by amount(rArgument) × multiplier.
    void addValues();

    BOOST_DESCRIBE_CLASS(addValueToValue, (), (valuesToChange, addValues), (), ())
};

}  // namespace corvel
