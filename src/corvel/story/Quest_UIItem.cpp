/*
 * Copies a quest state into whichever widgets are set, translating the title, description and
 * reward text. The state is stored before the definition is tested, so one without a definition
 * still replaces the old state. Open and active quests both leave the toggle off.
 */
#include "corvel/story/Quest_UIItem.hpp"

#include "corvel/text/TranslationManager.hpp"

namespace corvel {

void Quest_UIItem::SetQuestState(const Quests::C_QuestState& questState) {
    _questState = questState;
    const QuestDefinition* quest = questState.quest.get();
    if (!quest) return;
    if (Image* image = questImage.get()) image->sprite = quest->image;
    if (Text* text = questTitle.get())
        text->text = TranslationManager::translateIfAvail(quest->questTitle);
    if (Text* text = descriptionText.get())
        text->text = TranslationManager::translateIfAvail(quest->description);
    if (Toggle* toggle = fullfillmentToggle.get())
        toggle->setIsOn(questState.activeState == Quests::E_QuestActiveState::finished);
    if (Image* image = rewardImage.get()) image->sprite = quest->rewardImage;
    if (Text* text = rewardText.get())
        text->text = TranslationManager::translateIfAvail(quest->rewardText);
}

}  // namespace corvel
