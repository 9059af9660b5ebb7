#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/Quests.hpp"

namespace corvel {

// Shows one quest state: in list rows and in the quest book's fulfilment popup. Every display
// field is optional and filled only when set.
class Quest_UIItem : public Quests::QuestStateDisplay {
public:
    Quests::C_QuestState _questState;
    Ref<Text> questTitle;
    Ref<Image> questImage;
    Ref<Text> descriptionText;
    Ref<Toggle> fullfillmentToggle;  // on exactly when the quest is finished
    Ref<Text> rewardText;
    Ref<Image> rewardImage;

    // A state without a definition is kept but changes nothing shown.
    void SetQuestState(const Quests::C_QuestState& questState) override;

    BOOST_DESCRIBE_CLASS(Quest_UIItem, (),
                         (_questState, questTitle, questImage, descriptionText, fullfillmentToggle,
                          rewardText, rewardImage),
                         (), ())
};

}  // namespace corvel
