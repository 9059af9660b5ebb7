/*
 * Runs the quest book through its life: awake reads the catalog, then the stored text, and start
 * joins the deck's card-destroy list and schedules a first refill. The operations change states in
 * questBook.quests, while the active list holds positions into that vector. After a state changes,
 * storeState or storeAllStates brings its piece of text and the running counts in line,
 * questsChanged tells the listeners, and save puts head, pieces and tail together. Finishing goes
 * through finishState, which leaves notifying and saving to its callers. A destroyed book leaves
 * its contents and text in handedOver for the next book on the same thread.
 */
#include "corvel/story/Quests.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "corvel/cards/DeckReads.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonText.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/RecordHandOver.hpp"
#include "corvel/story/StoredText.hpp"

namespace corvel {

// One current book per thread, set in awake and cleared in onDestroy.
thread_local Quests* Quests::instance = nullptr;

namespace {

using QuestState = Quests::C_QuestState;
using ActiveState = Quests::E_QuestActiveState;

// The stored form of the book: the active list is written as copies of its states.
struct StoredQuestBook {
    // The three counters come first and in this order because storedForm and handOver fill the
    // struct by position.
    std::int32_t nrOfQuests = 0;
    std::int32_t nrOfActiveQuests = 0;
    std::int32_t nrOfFinishedQuests = 0;
    std::vector<QuestState> quests;
    std::vector<QuestState> activeQuests;
};
// The member names listed here have to agree with the keys that bookHead and bookTail write by
// hand; renaming one side alone would leave written books that no longer match the struct.
BOOST_DESCRIBE_STRUCT(StoredQuestBook, (),
                      (nrOfQuests, nrOfActiveQuests, nrOfFinishedQuests, quests, activeQuests))

StoredQuestBook storedForm(const Quests::C_Quests& book) {
    StoredQuestBook stored{
        book.nrOfQuests, book.nrOfActiveQuests, book.nrOfFinishedQuests, book.quests, {}};
    // Positions mean nothing outside this book's vector, so each becomes a copy of its state; a
    // position past the end is dropped instead of read.
    for (std::size_t position : book.activeQuests)
        if (position < book.quests.size()) stored.activeQuests.push_back(book.quests[position]);
    return stored;
}

// What the record writer gives for one state of StoredQuestBook.
std::string stateText(const QuestState& state) {
    // Keys and their order follow the described members of C_QuestState, so a member added there
    // needs its text here too.
    std::string out = "{\"questKey\":";
    appendJsonString(out, state.questKey);
    out += ",\"quest\":";
    const QuestDefinition* definition = state.quest.get();
    appendJsonName(out, definition ? &definition->name : nullptr);
    out += ",\"activeState\":";
    // The state is written as its number, for example 1 for active and 2 for finished, so
    // renumbering the enum would change what stored books mean.
    appendJsonInt(out, static_cast<std::int64_t>(state.activeState));
    out += ",\"loadedFromCatalog\":";
    appendJsonBool(out, state.loadedFromCatalog);
    out += '}';
    return out;
}

// The stored book up to its states: the counters.
std::string bookHead(const Quests::C_Quests& book) {
    std::string head = "{\"nrOfQuests\":";
    appendJsonInt(head, book.nrOfQuests);
    head += ",\"nrOfActiveQuests\":";
    appendJsonInt(head, book.nrOfActiveQuests);
    head += ",\"nrOfFinishedQuests\":";
    appendJsonInt(head, book.nrOfFinishedQuests);
    // The array is left open: the states' texts follow, and bookTail starts with the bracket that
    // closes it.
    head += ",\"quests\":[";
    return head;
}

// The stored book after its states: the active list, as copies of the texts of its states.
template <class Texts>
std::string bookTail(const Quests::C_Quests& book, const Texts& stateTexts) {
    std::string tail = "],\"activeQuests\":[";
    // The comma depends on whether something was already written, not on the loop index, because a
    // skipped position may come first: with two states and positions {7, 1}, 7 is skipped and the
    // text of state 1 must stand without a leading comma.
    bool first = true;
    for (std::size_t position : book.activeQuests) {
        if (position >= book.quests.size()) continue;
        if (!first) tail += ',';
        first = false;
        // stateTexts must run parallel to book.quests, as the position checked against the book
        // also indexes the texts.
        tail += stateTexts[position];
    }
    tail += "]}";
    return tail;
}

thread_local RecordHandOver<StoredQuestBook> handedOver;

// Keeps the book as its text would read, with the text its save would write now.
void handOver(const Quests::C_Quests& book) {
    // The active copies stay empty here, since load rebuilds the active list from the states and
    // does not look at them.
    StoredQuestBook read{book.nrOfQuests, book.nrOfActiveQuests, book.nrOfFinishedQuests, {}, {}};
    read.quests.reserve(book.quests.size());
    std::vector<std::string> texts;
    texts.reserve(book.quests.size());
    for (const QuestState& state : book.quests) {
        // A key that would not come back from JSON unchanged makes this copy differ from a real
        // read, so nothing is handed over and the next load is left to parse the text.
        if (!jsonStringKeepsText(state.questKey)) return;
        texts.push_back(stateText(state));
        // The text names the definition, which a read leaves unset: load finds it by key.
        read.quests.push_back(
            {state.questKey, nullptr, state.activeState, state.loadedFromCatalog});
    }
    // Head, comma-separated states and tail must give the same text as a save, because load looks
    // up the kept book by the text it finds in the store.
    std::string text = bookHead(book);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) text += ',';
        text += texts[i];
    }
    text += bookTail(book, texts);
    handedOver.keep(std::move(text), std::move(read));
}

}  // namespace

// ---- lifecycle ----

void Quests::awake() {
    // The catalog has to be filled before load, which uses it to add new quests and to resolve the
    // key of each stored state.
    instance = this;
    loadCatalog();
    load();
}

void Quests::start() {
    TranslatableContent::start();
    // The book leaves the list when destroyed: a deck that outlives it never calls into a
    // freed book.
    deckSubscription_ =
        subscribeToCardDestroy([this] { checkIfActiveQuestIsFullfilledByCondition(); });
    // The refill waits a frame, so it runs after this start has returned.
    startRoutine(refillAfterFirstFrame());
}

void Quests::onDestroy() {
    // A newer book may already have put itself here in its awake; the comparison keeps the old one
    // from clearing that.
    if (instance == this) instance = nullptr;
    // The book of the next scene reads the same text at its awake.
    if (loaded) handOver(questBook);
}

Routine Quests::refillAfterFirstFrame() {
    co_await nextFrame();
    TryAutomaticRefill();
    // Code listeners get the loaded book even when nothing was refilled; the content hook stays
    // silent because this is no change made in play.
    questsChanged(false);
}

// ---- finishing ----

bool Quests::isActivePosition(std::size_t position) const {
    return std::find(questBook.activeQuests.begin(), questBook.activeQuests.end(), position) !=
           questBook.activeQuests.end();
}

void Quests::removeFromActive(std::size_t position) {
    auto& active = questBook.activeQuests;
    // The position is looked up again on each call, so removing one that a hook has already taken
    // off does nothing.
    const auto it = std::find(active.begin(), active.end(), position);
    if (it != active.end()) active.erase(it);
}

void Quests::finishState(std::size_t position) {
    if (position >= questBook.quests.size()) return;
    questBook.quests[position].activeState = E_QuestActiveState::finished;
    // The text and the finished count are updated before the hook and the reward run, so a save
    // they trigger already contains the finished state.
    storeState(position);
    // A hook or the reward may change the book (even delete it), so the state is not held
    // across them.
    const QuestState finished = questBook.quests[position];
    if (QuestDefinition* definition = finished.quest.get()) {
        GenerateQuestEvent(definition, E_QuestEventType::finished);
        definition->fullfillmentResult.ExecuteEffect();
        createQuestFinishedPopup(finished);
    }
    // Removal comes last: during the hook and reward the quest still fills its active slot, so a
    // refill started from there counts it. With a maximum of 3 and three active quests, such a
    // refill adds nothing.
    removeFromActive(position);
}

void Quests::computeQuestChange(const C_QuestChange& questChange) {
    switch (questChange.questAction) {
        case E_QuestChangeAction::fullfill_if_active:
            fullfill_quest_if_active(questChange.quest.get());
            return;
    }
    logWarning("The quest change action '" + memberName(questChange.questAction) +
               "' is not implemented yet.");
}

void Quests::fullfill_quest_if_active(QuestDefinition* questDefinition) {
    if (!questDefinition) return;
    const auto& active = questBook.activeQuests;
    // Quests are matched by definition object, not by key, so a state whose definition is unset is
    // never found by this search.
    const auto found = std::find_if(active.begin(), active.end(), [&](std::size_t position) {
        return position < questBook.quests.size() &&
               questBook.quests[position].quest.get() == questDefinition;
    });
    if (found != active.end()) {
        // The position is passed by value, so it stays usable when finishState erases the entry
        // that found points to.
        finishState(*found);
        questsChanged(true);
        save();
    }
    TryAutomaticRefill();
}

void Quests::checkIfActiveQuestIsFullfilledByCondition() {
    // A snapshot: finishing may change the list; each state is checked again before use.
    const std::vector<std::size_t> active = questBook.activeQuests;
    // Newest first: with {4, 1, 6} active, 6 is checked first, then 1, then 4. A quest activated
    // during the pass at a position outside the copy waits for a later check.
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        const std::size_t position = *it;
        if (position >= questBook.quests.size() || !isActivePosition(position)) continue;
        const QuestDefinition* definition = questBook.quests[position].quest.get();
        // A quest without conditions is not finished by a card; that takes
        // fullfill_quest_if_active or FullfillActiveQuests.
        if (!definition || definition->fullfilmentConditions.conditions.empty()) continue;
        if (!definition->fullfilmentConditions.AreConditionsMet()) continue;
        finishState(position);
        questsChanged(true);
        save();
    }
    TryAutomaticRefill();
}

void Quests::FullfillActiveQuests() {
    const std::vector<std::size_t> active = questBook.activeQuests;
    for (auto it = active.rbegin(); it != active.rend(); ++it)
        if (isActivePosition(*it)) finishState(*it);
    // Refilling before the last notification lets listeners see finished quests and their
    // replacements together. The refill notifies and saves for each quest it activates, but may
    // activate none, so the two calls below are still needed.
    TryAutomaticRefill();
    questsChanged(true);
    save();
}

// ---- activation ----

bool Quests::isCandidate(const C_QuestState& state) const {
    // Without a catalog definition there are no conditions to ask and no reward to give, so such a
    // state is ruled out first.
    if (!state.loadedFromCatalog) return false;
    const QuestDefinition* definition = state.quest.get();
    if (!definition) return false;
    // A finished quest can come up again if it is repeatable, but not if it is onlyOnce; an active
    // one is refused either way, which keeps a position from entering the active list twice.
    bool repeatAllows = false;
    switch (definition->questRepeatType) {
        case QuestDefinition::E_QuestRepeatType::onlyOnce:
            repeatAllows = state.activeState == E_QuestActiveState::none;
            break;
        case QuestDefinition::E_QuestRepeatType::repeatable:
            repeatAllows = state.activeState != E_QuestActiveState::active;
            break;
    }
    return repeatAllows && definition->activatabilityConditions.AreConditionsMet();
}

int Quests::SetRandomQuestActiveGetCandidateCount() {
    if (GetNrOfActiveQuests() >= maxNrOfActiveQuests) return 0;
    std::vector<std::size_t> candidates;
    for (std::size_t position = 0; position < questBook.quests.size(); ++position)
        if (isCandidate(questBook.quests[position])) candidates.push_back(position);
    if (candidates.empty()) return 0;
    const int count = static_cast<int>(candidates.size());
    // The draw picks an index into candidates, not into the book: with candidates {2, 5, 9}, a
    // draw of 1 activates the quest at position 5.
    const std::size_t chosen =
        candidates[static_cast<std::size_t>(world().random().Range(0, count))];
    // State, stored text and active list change together before anyone is told, so listeners and
    // the save see one consistent book.
    questBook.quests[chosen].activeState = E_QuestActiveState::active;
    storeState(chosen);
    questBook.activeQuests.push_back(chosen);
    questsChanged(true);
    save();
    // The quest just activated is not counted, so 0 can also mean that the last candidate was
    // taken; FillActiveQuests can stop in both cases.
    return count - 1;
}

void Quests::SetRandomQuestActive() {
    SetRandomQuestActiveGetCandidateCount();
}

void Quests::FillActiveQuests() {
    // With a maximum of 3, no active quest and two candidates whose conditions keep holding, the
    // calls return 1 and then 0, and the loop ends with two active. The limit is tested again each
    // round because hooks run inside the call.
    while (GetNrOfActiveQuests() < maxNrOfActiveQuests)
        if (SetRandomQuestActiveGetCandidateCount() < 1) break;
}

void Quests::TryAutomaticRefill() {
    if (autoRefillActiveQuests && GetNrOfActiveQuests() < maxNrOfActiveQuests) FillActiveQuests();
}

void Quests::ReselectActiveQuests() {
    AbortActiveQuests();
    // Fills up even when autoRefillActiveQuests is off; when it is on, the abort has already
    // refilled and this finds little or nothing to do.
    FillActiveQuests();
}

void Quests::AbortActiveQuests() {
    // Works on the live list, newest first, so a quest that an aborted hook activates is aborted
    // as well.
    while (!questBook.activeQuests.empty()) {
        const std::size_t position = questBook.activeQuests.back();
        // The entry leaves the list before the hook fires, so the hook sees the quest as no longer
        // active and the loop moves on even when the position is skipped.
        questBook.activeQuests.pop_back();
        if (position >= questBook.quests.size()) continue;
        questBook.quests[position].Reset();
        storeState(position);
        if (const QuestDefinition* definition = questBook.quests[position].quest.get())
            GenerateQuestEvent(definition, E_QuestEventType::aborted);
    }
    TryAutomaticRefill();
    questsChanged(true);
    save();
}

void Quests::ResetQuestbook() {
    questBook.nrOfQuests = 0;
    questBook.nrOfActiveQuests = 0;
    questBook.nrOfFinishedQuests = 0;
    questBook.activeQuests.clear();
    for (C_QuestState& state : questBook.quests) state.Reset();
    // Every state may have changed, so all pieces and counts are rebuilt in one go. No aborted
    // hooks fire here, unlike in AbortActiveQuests.
    storeAllStates();
    TryAutomaticRefill();
    questsChanged(true);
    save();
}

void Quests::DeleteQuestbook() {
    questBook = C_Quests();
    // Empties the pieces and sets both counts to 0. The catalog stays filled, but with no states
    // left there are no candidates, so a refill is not attempted.
    storeAllStates();
    questsChanged(true);
    save();
}

// ---- queries ----

int Quests::GetNrOfActiveQuests() const {
    return static_cast<int>(questBook.activeQuests.size());
}

int Quests::GetNrOfAvailableQuests() const {
    // The running count holds as long as the pieces match the book in number; before the load, or
    // after states were added or dropped from outside, the states are counted one by one.
    if (loaded && storedStates_.size() == questBook.quests.size()) return availableCount_;
    return static_cast<int>(std::count_if(questBook.quests.begin(), questBook.quests.end(),
                                          [](const QuestState& s) { return s.loadedFromCatalog; }));
}

int Quests::GetNrOfFinishedQuests() const {
    if (loaded && storedStates_.size() == questBook.quests.size()) return finishedCount_;
    return static_cast<int>(std::count_if(
        questBook.quests.begin(), questBook.quests.end(),
        [](const QuestState& s) { return s.activeState == E_QuestActiveState::finished; }));
}

bool Quests::IsQuestInQuestbook(const QuestDefinition* questDefinition) const {
    if (!questDefinition) return false;
    // Compared by key because load asks this before the states read from the store have their
    // definitions set.
    return std::any_of(questBook.quests.begin(), questBook.quests.end(),
                       [&](const QuestState& s) { return s.questKey == questDefinition->name; });
}

Quests::C_QuestState* Quests::GetQuestStateByKey(const std::string& key) {
    for (C_QuestState& state : questBook.quests)
        if (state.questKey == key) return &state;
    return nullptr;
}

QuestDefinition* Quests::GetQuestFromCatalogByKey(const std::string& key) const {
    for (const Ref<QuestDefinition>& entry : catalog)
        if (QuestDefinition* definition = entry.get(); definition && definition->name == key)
            return definition;
    mDebug("The quest with the key '" + key + "' could not be found within the quest catalog.");
    return nullptr;
}

std::vector<const Quests::C_QuestState*> Quests::activeQuestStates() const {
    std::vector<const C_QuestState*> out;
    // These pointers also lead into the quests vector, so they must not be kept across a load or a
    // DeleteQuestbook.
    for (std::size_t position : questBook.activeQuests)
        if (position < questBook.quests.size()) out.push_back(&questBook.quests[position]);
    return out;
}

// ---- events, popup, notification ----

void Quests::GenerateQuestEvent(const QuestDefinition* quest, E_QuestEventType requestedEventType) {
    if (!quest) return;
    const std::string key = quest->name;
    int count = 0;
    for (const C_QuestEvent& event : QuestEvents) {
        const QuestDefinition* configured = event.quest.get();
        // Events are matched by definition name and type, and every match fires, not just the
        // first.
        if (!configured || configured->name != key || event.eventType != requestedEventType)
            continue;
        event.OnEvent.Invoke();
        ++count;
    }
    // One event per quest and type is the expected setup; 0 or 2 and more are reported, and that
    // line appears only with verboseDebug on.
    if (count != 1)
        mDebug("There is a possibility for missing/duplicate events for the event '" +
               memberName(requestedEventType) + "' of quest '" + key + "': There were " +
               std::to_string(count) + " events excuted.");
}

void Quests::createQuestFinishedPopup(const C_QuestState& questState) {
    const TemplateRef blueprint = questFullfillmentPopup.popupBlueprint;
    SceneObject* parent = questFullfillmentPopup.popupParent.get();
    // The popup is optional: without a parent or a blueprint the quest still finishes, with
    // nothing shown.
    if (!parent || !blueprint) return;
    SceneObject& popup = world().instantiate(*blueprint.root, parent);
    if (QuestStateDisplay* display = popup.GetComponent<QuestStateDisplay>())
        display->SetQuestState(questState);
    else
        logWarning("The popup for the fullfillment of quest '" + questState.questKey +
                   "' couldn't be displayed because the script 'Quest_UIItem' is not attached "
                   "in the popup blueprint.");
}

void Quests::questsChanged(bool fireUserEvents) {
    // The counters come first because listeners may read them straight from questBook.
    actualizeQuestBookInfo();
    OnQuestbookChangeAction.call();
    if (fireUserEvents) OnQuestbookChange.Invoke();
}

void Quests::actualizeQuestBookInfo() {
    questBook.nrOfActiveQuests = GetNrOfActiveQuests();
    // Counts the states found in the catalog, not all of them: a book of 10 states with 2 unknown
    // keys gives 8.
    questBook.nrOfQuests = GetNrOfAvailableQuests();
    questBook.nrOfFinishedQuests = GetNrOfFinishedQuests();
}

// ---- storage ----

void Quests::loadCatalog() {
    // Cleared first, so a repeated call does not list definitions twice.
    catalog.clear();
    for (QuestDefinition* definition :
         world().resources().assetsOf<QuestDefinition>("QuestDefinition"))
        catalog.emplace_back(definition);
}

void Quests::load() {
    const std::string text = SecureKeystash::GetString(jsonKey);
    // A book handed over for this text makes parsing unnecessary; the JSON is read when there is
    // none and the text is not empty.
    std::optional<StoredQuestBook> stored = handedOver.take(text);
    if (!stored && !text.empty()) {
        // Parsing starts from the present book's values rather than from an empty one.
        stored = storedForm(questBook);
        if (!fromJsonText(text, *stored)) {
            // Dropping the result of a failed parse leaves questBook as it was, and the catalog
            // pass below still adds its quests.
            stored.reset();
            logWarning(
                "Corvel warning (Quests): the stored quest book is not JSON; it is ignored.");
        }
    }
    if (stored) {
        questBook.nrOfQuests = stored->nrOfQuests;
        questBook.nrOfActiveQuests = stored->nrOfActiveQuests;
        questBook.nrOfFinishedQuests = stored->nrOfFinishedQuests;
        questBook.quests = std::move(stored->quests);
    }
    bool grew = false;
    for (const Ref<QuestDefinition>& entry : catalog) {
        QuestDefinition* definition = entry.get();
        if (!definition || IsQuestInQuestbook(definition)) continue;
        // Quests new to the catalog go to the end, so the positions of the stored states do not
        // shift.
        questBook.quests.push_back({definition->name, definition, E_QuestActiveState::none, true});
        grew = true;
    }
    // The active list is rebuilt in book order: quests activated as {5, 2} come back as {2, 5}.
    questBook.activeQuests.clear();
    for (std::size_t position = 0; position < questBook.quests.size(); ++position) {
        C_QuestState& state = questBook.quests[position];
        if (QuestDefinition* definition = GetQuestFromCatalogByKey(state.questKey)) {
            state.quest = definition;
            state.loadedFromCatalog = true;
            if (state.activeState == E_QuestActiveState::active)
                questBook.activeQuests.push_back(position);
        } else {
            // The activeState is left alone, so a quest missing from the catalog is saved back
            // with its progress, but stays off the active list even if it was active.
            state.quest = nullptr;
            state.loadedFromCatalog = false;
        }
    }
    // A text of its own: a copied book must not edit its original's.
    stored_ = StoredText::scrambled(jsonKey);
    // Must be set before the next two calls, as storeAllStates and save both do nothing to the
    // text while it is false.
    loaded = true;
    storeAllStates();
    // Without new quests the store already holds these states, so loading alone writes nothing.
    if (grew) save();
}

void Quests::storeState(std::size_t position) {
    // Before the load there is no stored text; save refuses then too.
    if (!loaded) return;
    StoredText::Entries& pieces = stored_->entries;
    // A position without a piece means the book changed size from outside; save notices the
    // difference and rebuilds everything.
    if (position >= pieces.size() || position >= questBook.quests.size()) return;
    const QuestState& state = questBook.quests[position];
    pieces[position] = stateText(state);
    E_QuestActiveState& was = storedStates_[position];
    // Adds the difference between new and old: active to finished gives 1 - 0 = +1, finished to
    // none gives 0 - 1 = -1, and finished to finished gives 0, so a repeated call does not count
    // twice. The available count needs no update, because the operations that call this leave
    // loadedFromCatalog alone.
    finishedCount_ +=
        (state.activeState == E_QuestActiveState::finished) - (was == E_QuestActiveState::finished);
    // Has to follow the count, which still needs the old state.
    was = state.activeState;
}

void Quests::storeAllStates() {
    if (!loaded) return;
    StoredText::Entries& pieces = stored_->entries;
    pieces.clear();
    pieces.reserve(questBook.quests.size());
    storedStates_.clear();
    availableCount_ = 0;
    finishedCount_ = 0;
    for (const QuestState& state : questBook.quests) {
        pieces.push_back(stateText(state));
        // Grows in step with the pieces, so that storeState can use one position for both.
        storedStates_.push_back(state.activeState);
        availableCount_ += state.loadedFromCatalog;
        finishedCount_ += state.activeState == E_QuestActiveState::finished;
    }
}

void Quests::save() {
    if (!loaded) {
        logError("Quest book can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    // States added or dropped from outside the book's own operations show as a different count.
    if (stored_->entries.size() != questBook.quests.size()) storeAllStates();
    // Head and tail are built anew on each save because they depend on the counters and the active
    // list; the pieces are reused as they are, so a state changed without storeState would be
    // saved with its old text.
    stored_->head = bookHead(questBook);
    stored_->tail = bookTail(questBook, std::as_const(stored_->entries));
    stored_->queue();
}

std::vector<std::string> Quests::getTranslatableTerms() {
    std::vector<std::string> terms;
    // Terms come from the catalog rather than the book, so quests not yet in the book are included
    // and states with unknown keys add nothing.
    for (const Ref<QuestDefinition>& entry : catalog) {
        if (const QuestDefinition* definition = entry.get()) {
            terms.push_back(definition->questTitle);
            terms.push_back(definition->description);
            terms.push_back(definition->rewardText);
        }
    }
    return terms;
}

void Quests::mDebug(const std::string& txt) const {
    if (verboseDebug) logInfo(txt);
}

}  // namespace corvel
