#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"

namespace corvel {

// The older form of changeValue, kept for scenes that still call it: it warns that it is
// obsolete on every call, then does the same.
class addValue : public Component {
public:
    std::vector<EventScript::resultModifier> valuesToChange;

    void addValues();

    BOOST_DESCRIBE_CLASS(addValue, (), (valuesToChange, addValues), (), ())
};

}  // namespace corvel
