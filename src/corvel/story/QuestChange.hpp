#pragma once

// Kept light on purpose: card results carry this record, so it must not pull in the card or
// quest book headers (QuestDefinition is only declared here).

#include <boost/describe.hpp>

#include "corvel/platform/Object.hpp"

namespace corvel {

class QuestDefinition;

enum class E_QuestChangeAction { fullfill_if_active = 0 };
BOOST_DESCRIBE_ENUM(E_QuestChangeAction, fullfill_if_active)

// A quest book change of a card's answer.
struct C_QuestChange {
    E_QuestChangeAction questAction = E_QuestChangeAction::fullfill_if_active;
    Ref<QuestDefinition> quest;

    BOOST_DESCRIBE_CLASS(C_QuestChange, (), (questAction, quest), (), ())
};

}  // namespace corvel
