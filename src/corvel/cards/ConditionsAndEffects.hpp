#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"

namespace corvel {

// The two records that scene components share to test conditions and apply results outside
// a card; the component itself has no fields.
class ConditionsAndEffects : public Component {
public:
    struct C_Conditions {
        std::vector<EventScript::condition> conditions;

        // All hold, tested in order up to the first that does not; none holds trivially.
        bool AreConditionsMet() const;

        BOOST_DESCRIBE_CLASS(C_Conditions, (), (conditions), (), ())
    };

    struct C_Changes {
        EventScript::result result;

        // The result's group is chosen and executed; follow-up cards are ignored and the deck
        // is left alone.
        void ExecuteEffect();
        std::vector<std::string> GetTranslatableContent() const;

        BOOST_DESCRIBE_CLASS(C_Changes, (), (result), (), ())
    };

    static bool AreConditionsMet(const C_Conditions& conditions);
    static void ComputeEffects(C_Changes& changes);

    BOOST_DESCRIBE_CLASS(ConditionsAndEffects, (), (), (), ())
};

}  // namespace corvel
