#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"

namespace corvel {

// The older way to set values from a hook, kept for scenes that still call it: it warns
// that it is obsolete on every call, then sets each value to its element's valueAdd.
class setValue : public Component {
public:
    std::vector<EventScript::C_ReducedResultModifier> valuesToChange;

    void setValues();

    BOOST_DESCRIBE_CLASS(setValue, (), (valuesToChange, setValues), (), ())
};

}  // namespace corvel
