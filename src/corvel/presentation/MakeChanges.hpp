#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

// Applies an authored set of changes (values, items, quests and the rest a card result can
// change) when a hook asks, without a card.
class MakeChanges : public TranslatableContent {
public:
    ConditionsAndEffects::C_Changes effect;

    void ExecuteEffect();
    std::vector<std::string> getTranslatableTerms() override;

    BOOST_DESCRIBE_CLASS(MakeChanges, (TranslatableContent), (effect, ExecuteEffect), (), ())
};

}  // namespace corvel
