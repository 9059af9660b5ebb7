/*
 * Builds the quest rows and the progress numbers from the quest book. Starting the list looks up
 * the book, subscribes to its changes and does the first build; each later change runs the same
 * full rebuild. The filters choose which states get a row, and a quest's own state chooses the
 * template for it.
 */
#include "corvel/story/Quest_UIList.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/Quest_UIItem.hpp"

namespace corvel {

namespace {

using State = Quests::E_QuestActiveState;
using Filter = Quest_UIList::E_QuestFilterType;

// The final return is reached only by a value outside the enum, which admits nothing.
bool admits(Filter filter, State state) {
    switch (filter) {
        case Filter::showAll:
            return true;
        case Filter::showOpen:
            return state == State::none;
        case Filter::showActive:
            return state == State::active;
        case Filter::showCompleted:
            return state == State::finished;
    }
    return false;
}

}  // namespace

void Quest_UIList::start() {
    // The rebuild loops over the filters, so an empty list would give no rows at all; it is taken
    // to mean showAll.
    if (questDisplayFilters.empty()) questDisplayFilters = {Filter::showAll};
    quests = Quests::instance;
    // Left when this list is destroyed; the book may outlive it.
    if (Quests* book = quests.get())
        questbookSubscription_ =
            book->OnQuestbookChangeAction.subscribe([this] { OnQuestboockChanged(); });
    ActualizeUIList();
}

void Quest_UIList::OnQuestboockChanged() {
    ActualizeUIList();
}

void Quest_UIList::ActualizeUIList() {
    for (const Ref<SceneObject>& row : listElements)
        if (SceneObject* object = row.get()) world().destroy(*object);
    listElements.clear();
    if (const Quests* book = quests.get()) {
        // A copy: a row's display is content and must not see the book change under it.
        const std::vector<Quests::C_QuestState> states = book->questBook.quests;
        // Rows are grouped by filter first and follow the book's order within each group:
        // {showActive, showCompleted} puts all active quests before the finished ones. A quest
        // gets a row for each filter that admits it.
        for (const Filter filter : questDisplayFilters)
            for (const Quests::C_QuestState& state : states)
                if (state.loadedFromCatalog && admits(filter, state.activeState))
                    CreateQuestDisplay(state);
    }
    // Runs after the rows and outside the book test; without a book it returns early and leaves
    // the texts as they are.
    actualizeQuestNumberDisplay();
}

SceneObject* Quest_UIList::CreateQuestDisplay(const Quests::C_QuestState& questState) {
    const TemplateRef* chosen = nullptr;
    const char* field = nullptr;
    switch (questState.activeState) {
        case State::finished:
            chosen = &UI_CompletedTemplate;
            field = "UI_CompletedTemplate";
            break;
        case State::active:
            chosen = &UI_ActiveTemplate;
            field = "UI_ActiveTemplate";
            break;
        case State::none:
            chosen = &UI_OpenTemplate;
            field = "UI_OpenTemplate";
            break;
    }
    // Still null only when the state is outside the enum. Past this point field is set as well,
    // since each case assigns both, so the message below can build a string from it.
    if (!chosen) {
        logError("The element for displaying a quest couldn't be created.");
        return nullptr;
    }
    if (!*chosen) {
        logError(std::string("The parameter '") + field +
                 "' for the script Quest_UIList was not configured at " + gameObject().name +
                 ". Element will not be displayed.");
        return nullptr;
    }
    SceneObject& row = world().instantiate(*chosen->root, &gameObject());
    Quest_UIItem* display = row.GetComponent<Quest_UIItem>();
    if (!display) {
        logWarning(
            "The Blueprint for quest UI-items should have a 'Quest_UIItem' script. This "
            "script was not found. Skipping display.");
        return nullptr;
    }
    display->SetQuestState(questState);
    // Recorded so that the next rebuild can destroy the row.
    listElements.emplace_back(&row);
    return &row;
}

void Quest_UIList::actualizeQuestNumberDisplay() {
    const Quests* book = quests.get();
    if (!book) return;
    const std::string finished = int32Text(book->questBook.nrOfFinishedQuests);
    const std::string available = int32Text(book->questBook.nrOfQuests);
    // The three texts are independent, so a layout may use any of them. With 3 of 12 quests
    // finished they read "3", "12" and "3 / 12".
    if (Text* text = questNumberDisplay.completedQuestsText.get()) text->text = finished;
    if (Text* text = questNumberDisplay.overallQuestText.get()) text->text = available;
    if (Text* text = questNumberDisplay.combinedTexts.get())
        text->text = finished + " / " + available;
}

}  // namespace corvel
