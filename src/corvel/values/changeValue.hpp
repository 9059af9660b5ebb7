#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"

namespace corvel {

// Applies value changes in the card's own format when a hook calls it, so buttons and other
// hooks change values without a card; clamping, hooks and saving apply as for an answer.
class changeValue : public Component {
public:
    std::vector<EventScript::resultModifier> valuesToChange;

    // The card's value change for each element, in order.
    void ChangeValues();

    BOOST_DESCRIBE_CLASS(changeValue, (), (valuesToChange, ChangeValues), (), ())
};

}  // namespace corvel
