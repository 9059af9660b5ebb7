#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/Quests.hpp"

namespace corvel {

// Fills its scene object with quest rows, one section per filter in filter order, each in
// quest book order, with a template per quest state, and shows how many quests are finished
// and available. Rebuilt from scratch after every change of the quest book.
class Quest_UIList : public Component {
public:
    enum class E_QuestFilterType { showAll = 0, showOpen = 1, showActive = 2, showCompleted = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(E_QuestFilterType, showAll, showOpen, showActive, showCompleted)

    struct C_QuestNumberDisplay {
        Ref<Text> completedQuestsText;
        Ref<Text> overallQuestText;
        Ref<Text> combinedTexts;  // finished + " / " + available

        BOOST_DESCRIBE_CLASS(C_QuestNumberDisplay, (),
                             (completedQuestsText, overallQuestText, combinedTexts), (), ())
    };

    TemplateRef UI_OpenTemplate;       // state none
    TemplateRef UI_ActiveTemplate;     // state active
    TemplateRef UI_CompletedTemplate;  // state finished
    C_QuestNumberDisplay questNumberDisplay;
    // Empty means one section of every quest.
    std::vector<E_QuestFilterType> questDisplayFilters;
    std::vector<Ref<SceneObject>> listElements;

    void ActualizeUIList();
    // The row, or nullptr when none could be made for the state.
    SceneObject* CreateQuestDisplay(const Quests::C_QuestState& questState);
    void actualizeQuestNumberDisplay();
    void OnQuestboockChanged();

    void start() override;

    BOOST_DESCRIBE_CLASS(Quest_UIList, (),
                         (UI_OpenTemplate, UI_ActiveTemplate, UI_CompletedTemplate,
                          questNumberDisplay, questDisplayFilters, listElements, ActualizeUIList,
                          actualizeQuestNumberDisplay, OnQuestboockChanged),
                         (), ())

private:
    Ref<Quests> quests;
    Subscription questbookSubscription_;
};

}  // namespace corvel
