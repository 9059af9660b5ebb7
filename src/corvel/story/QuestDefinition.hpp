#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// A quest (data asset); its asset name is the quest's key.
class QuestDefinition : public Asset {
public:
    enum class E_QuestRepeatType { onlyOnce = 0, repeatable = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_QuestRepeatType, onlyOnce, repeatable)

    E_QuestRepeatType questRepeatType = E_QuestRepeatType::onlyOnce;
    // Must hold for the quest to be picked as active.
    ConditionsAndEffects::C_Conditions activatabilityConditions;
    std::string questTitle = "NewQuest";
    std::string description = "A new quest. There was no description added.";
    std::string rewardText;
    Ref<Sprite> rewardImage;
    Ref<Sprite> image;
    // Tested after every card; a quest without any is only finished by other means.
    ConditionsAndEffects::C_Conditions fullfilmentConditions;
    // Executed when the quest is finished.
    ConditionsAndEffects::C_Changes fullfillmentResult;

    BOOST_DESCRIBE_CLASS(QuestDefinition, (),
                         (questRepeatType, activatabilityConditions, questTitle, description,
                          rewardText, rewardImage, image, fullfilmentConditions,
                          fullfillmentResult),
                         (), ())
};

}  // namespace corvel
