#pragma once

#include <boost/describe.hpp>

#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/platform/Component.hpp"

namespace corvel {

// A configured result applied on demand, for testing or rewards; follow-up cards are ignored.
class ResultCheat : public Component {
public:
    ConditionsAndEffects::C_Changes changes;

    void addCheats();

    BOOST_DESCRIBE_CLASS(ResultCheat, (), (changes, addCheats), (), ())
};

}  // namespace corvel
