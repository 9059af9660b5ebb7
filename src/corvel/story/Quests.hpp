#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/Hook.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/QuestChange.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

class StoredText;

// The quest book: a catalog of every quest definition and one state per quest. Quests are
// activated at random among those whose activation conditions hold, up to a maximum; an
// active quest finishes when its fulfilment conditions hold after a card, or when a card's
// result asks for it, which fires the quest's hooks, executes its reward and shows a popup.
// The book is written to the scrambled store ("Quests") after every change and read once at
// creation, so it outlives scene reloads and relaunches.
class Quests : public TranslatableContent {
public:
    using C_QuestChange = corvel::C_QuestChange;
    using E_QuestChangeAction = corvel::E_QuestChangeAction;

    static thread_local Quests* instance;

    enum class E_QuestActiveState { none = 0, active = 1, finished = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_QuestActiveState, none, active, finished)

    // One quest in the book.
    struct C_QuestState {
        std::string questKey;
        // Not owned; set from the catalog at load.
        Ref<QuestDefinition> quest;
        E_QuestActiveState activeState = E_QuestActiveState::none;
        // False when the key matched no catalog definition at load: such a state is kept and
        // saved back, but never activated, counted as available or shown.
        bool loadedFromCatalog = true;

        void Reset() { activeState = E_QuestActiveState::none; }

        BOOST_DESCRIBE_CLASS(C_QuestState, (), (questKey, quest, activeState, loadedFromCatalog),
                             (), ())
    };

    // The book. The counters are derived and refreshed on every notification.
    struct C_Quests {
        std::int32_t nrOfQuests = 0;
        std::int32_t nrOfActiveQuests = 0;
        std::int32_t nrOfFinishedQuests = 0;
        // One per quest, in insertion order.
        std::vector<C_QuestState> quests;
        // Positions in quests of the active states, in activation order. Positions rather
        // than pointers, so a copied or grown book stays consistent; stored as copies of the
        // states and rebuilt from quests when read.
        std::vector<std::size_t> activeQuests;

        BOOST_DESCRIBE_CLASS(C_Quests, (),
                             (nrOfQuests, nrOfActiveQuests, nrOfFinishedQuests, quests), (), ())
    };

    enum class E_QuestEventType { finished = 0, aborted = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_QuestEventType, finished, aborted)

    // A hook fired when one quest is finished or aborted.
    struct C_QuestEvent {
        E_QuestEventType eventType = E_QuestEventType::finished;
        Ref<QuestDefinition> quest;
        mEvent OnEvent;

        BOOST_DESCRIBE_CLASS(C_QuestEvent, (), (eventType, quest, OnEvent), (), ())
    };

    // What shows one quest state; the quest display's item derives from it, and the popup
    // template carries one on its root.
    class QuestStateDisplay : public Component {
    public:
        virtual void SetQuestState(const C_QuestState& questState) = 0;
    };

    // Only popupBlueprint and popupParent are used; the popup closes itself.
    struct C_QuestFullfillPopup {
        C_QuestState selectedElement;
        TemplateRef popupBlueprint;
        Ref<SceneObject> popupParent;
        Ref<SceneObject> spawnedQuestPopupPanel;

        BOOST_DESCRIBE_CLASS(C_QuestFullfillPopup, (),
                             (selectedElement, popupBlueprint, popupParent, spawnedQuestPopupPanel),
                             (), ())
    };

    static constexpr const char* jsonKey = "Quests";

    bool verboseDebug = false;
    // Code-level callbacks after every change of the book.
    OwnedListeners<> OnQuestbookChangeAction;
    std::int32_t maxNrOfActiveQuests = 3;
    bool autoRefillActiveQuests = false;
    C_QuestFullfillPopup questFullfillmentPopup;
    std::vector<C_QuestEvent> QuestEvents;
    // Every definition of the resource store, in name order; set at creation.
    std::vector<Ref<QuestDefinition>> catalog;
    C_Quests questBook;
    mEvent OnQuestbookChange;

    // The entry point of card results.
    void computeQuestChange(const C_QuestChange& questChange);
    // Finishes the quest when it is active; either way the automatic refill follows.
    void fullfill_quest_if_active(QuestDefinition* questDefinition);
    // Finishes every active quest whose (non-empty) fulfilment conditions hold.
    void checkIfActiveQuestIsFullfilledByCondition();
    void SetRandomQuestActive();
    // Activates one random candidate; the number of other candidates, or 0 when none was
    // activated.
    int SetRandomQuestActiveGetCandidateCount();
    // Activates candidates until the maximum is reached or none is left.
    void FillActiveQuests();
    void TryAutomaticRefill();
    void ReselectActiveQuests();
    // Active quests go back to none; they are candidates again, onlyOnce ones too.
    void AbortActiveQuests();
    void FullfillActiveQuests();
    // Every quest back to none, onlyOnce ones included.
    void ResetQuestbook();
    // An empty book until the next load adds the catalog again.
    void DeleteQuestbook();

    int GetNrOfActiveQuests() const;
    int GetNrOfAvailableQuests() const;
    int GetNrOfFinishedQuests() const;
    bool IsQuestInQuestbook(const QuestDefinition* questDefinition) const;
    // The first state with that key, or nullptr.
    C_QuestState* GetQuestStateByKey(const std::string& key);
    // The first catalog definition with that key, or nullptr.
    QuestDefinition* GetQuestFromCatalogByKey(const std::string& key) const;
    // The active states in activation order.
    std::vector<const C_QuestState*> activeQuestStates() const;

    void GenerateQuestEvent(const QuestDefinition* quest, E_QuestEventType requestedEventType);
    void createQuestFinishedPopup(const C_QuestState& questState);
    // Code listeners, then (when asked) the content hook; counters are refreshed first so
    // every listener reads the book as it now is.
    void questsChanged(bool fireUserEvents);
    void actualizeQuestBookInfo();

    void load();
    void loadCatalog();
    // Refused (with an error line) before the book was loaded.
    void save();
    bool isLoaded() const { return loaded; }
    std::vector<std::string> getTranslatableTerms() override;
    void mDebug(const std::string& txt) const;

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(Quests, (TranslatableContent),
                         (verboseDebug, maxNrOfActiveQuests, autoRefillActiveQuests,
                          questFullfillmentPopup, QuestEvents, catalog, questBook,
                          OnQuestbookChange, fullfill_quest_if_active,
                          checkIfActiveQuestIsFullfilledByCondition, SetRandomQuestActive,
                          FillActiveQuests, TryAutomaticRefill, ReselectActiveQuests,
                          AbortActiveQuests, FullfillActiveQuests, ResetQuestbook, DeleteQuestbook,
                          questsChanged, actualizeQuestBookInfo, save),
                         (), ())

private:
    bool loaded = false;
    // On the deck's card-destroy list; a copied book has not joined its original's deck.
    Subscription deckSubscription_;

    Routine refillAfterFirstFrame();
    // Sets the state at that position finished, fires its hook, executes its reward, shows
    // the popup and takes it off the active list. No notification, no save.
    void finishState(std::size_t position);
    void removeFromActive(std::size_t position);
    bool isActivePosition(std::size_t position) const;
    bool isCandidate(const C_QuestState& state) const;
    // The stored text of the state at that position, after the state changed.
    void storeState(std::size_t position);
    void storeAllStates();

    // The stored text, one piece per state of questBook.quests; the head holds the counters
    // and the tail the copies of the active states.
    std::shared_ptr<StoredText> stored_;
    // The states as their pieces show them, and the counts over them, so a change costs the
    // same however many quests the book holds.
    std::vector<E_QuestActiveState> storedStates_;
    int availableCount_ = 0;
    int finishedCount_ = 0;
};

}  // namespace corvel
