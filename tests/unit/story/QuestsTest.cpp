/*
 * Checks how the quest book fills its active places from the catalog, finishes, aborts and resets
 * quests, pays rewards and keeps itself in the store. The fixture owns a store and a world with
 * three values and a card deck; a test defines its quests first and creates the book afterwards,
 * because the book reads the catalog when it loads. The start refill follows on the second frame,
 * so most tests run two frames before they look. From there quests end through a card leaving the
 * deck, through direct calls or through a card result, and the outcome is read from the states,
 * the coins, the log or the saved JSON. Picks are random, so the checks rely on counts, on the
 * activation order read back from the book, or on setups with a single possible outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;
using testsupport::between;
using Repeat = QuestDefinition::E_QuestRepeatType;
using Active = Quests::E_QuestActiveState;
using EventType = Quests::E_QuestEventType;

constexpr float kDt = 0.02f;

// Shows a quest state the way the quest display's item does; every copy reports to the same
// list, so a test sees what a spawned popup was given.
class RecordingDisplay : public Quests::QuestStateDisplay {
public:
    // Borrowed from the test, which has to keep the vector alive while popups can still be shown.
    // A display without a list records nothing.
    std::vector<Quests::C_QuestState>* shown = nullptr;
    void SetQuestState(const Quests::C_QuestState& questState) override {
        if (shown) shown->push_back(questState);
    }
};

// Static, so the type keeps one address for the whole run. Its remaining members stay empty
// because definitions are built directly in define, not by a factory.
const ObjectType& questType() {
    static const ObjectType type{"QuestDefinition", {}, {}, {}, {}, {}, {}, false, {}, {}};
    return type;
}

// The second function copies an existing display. A popup spawned from a blueprint therefore
// inherits the blueprint's list pointer, which is how the test gets to see what the popup was
// given.
const ObjectType& displayType() {
    static const ObjectType type{
        "RecordingDisplay",
        [] { return std::make_unique<RecordingDisplay>(); },
        [](const Object& o) {
            // The cast is unchecked and relies on this function being called with a
            // RecordingDisplay.
            return std::make_unique<RecordingDisplay>(static_cast<const RecordingDisplay&>(o));
        },
        {},
        {},
        {},
        {},
        true,
        {},
        {}};
    return type;
}

// A world on a store the test keeps, with a value manager and three values (Progress drives
// fulfilment, Coins takes rewards, Gate opens gated quests) and a deck; quest definitions
// are added before the quest book is created, as the game folder's assets would be.
class QuestsTest : public ::testing::Test {
protected:
    // The members have their initial values by the time the body runs, so the world already exists
    // here.
    QuestsTest() { prepare(*world); }

    // Kept apart from the constructor so a test can equip a second world. Doing so redirects
    // progress, coins, gate and deck to that world, while the log goes on collecting from both.
    void prepare(World& w) {
        w.log().addSink([this](const LogLine& line) { log.push_back(line); });
        w.createObject("Translation").AddComponent<TranslationManager>();
        w.createObject("Values").AddComponent<valueManager>();
        SceneObject* values = w.find("Values");
        progress = &testsupport::addValueUnder(w, values, "Progress", V::intelligence, 0);
        coins = &testsupport::addValueUnder(w, values, "Coins", V::money, 0);
        gate = &testsupport::addValueUnder(w, values, "Gate", V::army, 0);
        deck = &w.createObject("Deck").AddComponent<CardStack>();
    }

    // A quest finished when Progress reaches `threshold` (none when negative) that pays
    // `reward` coins; only picked while Gate is at least `gateMin`.
    QuestDefinition& define(World& w, const std::string& key, Repeat repeat = Repeat::onlyOnce,
                            float threshold = -1, float reward = 0, float gateMin = 0) {
        auto definition = std::make_unique<QuestDefinition>();
        definition->name = key;
        definition->questRepeatType = repeat;
        definition->questTitle = key + " title";
        definition->description = key + " text";
        definition->rewardText = key + " reward";
        // Zero is a real threshold: it adds the range 0 to 1000, which the starting Progress of 0
        // already meets, so the next card finishes such a quest. With a negative one no condition
        // is added, and cards leave the quest active.
        if (threshold >= 0)
            definition->fullfilmentConditions.conditions.push_back(
                between(V::intelligence, threshold, 1000));
        // Gate starts at 0, so any positive minimum keeps the quest from being picked for as long
        // as the test leaves Gate alone.
        if (gateMin > 0)
            definition->activatabilityConditions.conditions.push_back(
                between(V::army, gateMin, 1000));
        // The reward is an ordinary value change on the Coins value, so a test can add up what was
        // paid: rewards of 5 and 7 leave 12 coins.
        if (reward != 0) {
            EventScript::resultModifier pay;
            pay.modifier = V::money;
            pay.valueAdd = reward;
            definition->fullfillmentResult.result.modifiers.valueChanges.push_back(pay);
        }
        // The resources own the definition from here on. The reference lets a test change its
        // conditions later, even while the quest is active.
        return static_cast<QuestDefinition&>(
            w.resources().addAsset(std::move(definition), questType()));
    }
    // The same for the fixture's own world; a test that builds a second world names it explicitly.
    QuestDefinition& define(const std::string& key, Repeat repeat = Repeat::onlyOnce,
                            float threshold = -1, float reward = 0, float gateMin = 0) {
        return define(*world, key, repeat, threshold, reward, gateMin);
    }

    // Both settings are made before the world adopts the object, because adopting creates the book
    // and loads it. No frame is run here, so the caller sees the loaded state before the refill.
    Quests& createBook(World& w, int maxActive = 3, bool autoRefill = false) {
        auto object = std::make_unique<SceneObject>("Book");
        auto& book = object->AddComponent<Quests>();
        book.maxNrOfActiveQuests = maxActive;
        book.autoRefillActiveQuests = autoRefill;
        w.adopt(std::move(object));
        return book;
    }
    // Created and through its first two frames, so the start refill has run.
    Quests& startBook(int maxActive = 3, bool autoRefill = false) {
        Quests& book = createBook(*world, maxActive, autoRefill);
        world->frame(kDt);
        world->frame(kDt);
        return book;
    }

    static Active stateOf(Quests& book, const std::string& key) {
        // A missing key fails the test without stopping it, so the line below must not touch a
        // null pointer; it answers none instead.
        const Quests::C_QuestState* state = book.GetQuestStateByKey(key);
        EXPECT_NE(state, nullptr) << key;
        return state ? state->activeState : Active::none;
    }
    // Keys in the order of activation, oldest first, for as long as the book has not been
    // reloaded. Tests use the positions to tell which quest came first.
    static std::vector<std::string> activeKeys(const Quests& book) {
        std::vector<std::string> keys;
        for (const Quests::C_QuestState* state : book.activeQuestStates())
            keys.push_back(state->questKey);
        return keys;
    }
    // The book's states as "key=state" in book order.
    static std::string states(const Quests& book) {
        std::string out;
        for (const auto& state : book.questBook.quests) {
            if (!out.empty()) out += ' ';
            out += state.questKey + "=" + std::to_string(static_cast<int>(state.activeState));
        }
        return out;
    }
    std::vector<std::string> lines(LogLevel level) const {
        return testsupport::linesAt(log, level);
    }
    // A card placed on the table leaves it: the deck runs its card-destroy callbacks.
    void aCardLeaves() {
        // The card is put in place by hand, so the deck has one to destroy without any card being
        // drawn. It is created in the deck's own world, whichever world was prepared last.
        deck->spawnedCard = &deck->world().createObject("Card");
        deck->DestroySpawnedCard();
    }

    // Declared before the world, whose initialiser uses it. The test's own share keeps the saved
    // text alive after a world is gone.
    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
    std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{store, 5, {}});
    std::vector<LogLine> log;
    // These point into the world prepared last, which owns the objects, and are of no use once
    // that world is reset.
    ValueScript* progress = nullptr;
    ValueScript* coins = nullptr;
    ValueScript* gate = nullptr;
    CardStack* deck = nullptr;
};

// ---- activation and refill ----

struct RefillCase {
    // Becomes the suffix of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int maxActive;
    int eligible;
    int gated;
    bool autoRefill;
    int expectedActive;
};

// Found by the test library through the argument's type; failures then show the case's name
// instead of its raw bytes.
void PrintTo(const RefillCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture with the parameter interface, so a test has both the world and GetParam.
class QuestRefillTest : public QuestsTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(QuestRefillTest, TheStartRefillFillsUpToTheMaximumFromEligibleQuestsOnly) {
    const RefillCase& c = GetParam();
    for (int i = 0; i < c.eligible; ++i) define("Q" + std::to_string(i));
    for (int i = 0; i < c.gated; ++i)
        define("Gated" + std::to_string(i), Repeat::onlyOnce, -1, 0, 50);
    Quests& book = createBook(*world, c.maxActive, c.autoRefill);
    world->frame(kDt);
    EXPECT_EQ(book.GetNrOfActiveQuests(), 0) << "the refill waits one frame";
    world->frame(kDt);
    EXPECT_EQ(book.GetNrOfActiveQuests(), c.expectedActive);
    EXPECT_EQ(book.questBook.nrOfActiveQuests, c.expectedActive);
    EXPECT_EQ(book.questBook.nrOfQuests, c.eligible + c.gated);
    std::vector<std::string> keys = activeKeys(book);
    for (const std::string& key : keys) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(key.rfind("Gated", 0), std::string::npos) << key;
        EXPECT_EQ(stateOf(book, key), Active::active);
    }
    // Sorting puts equal keys side by side, so a quest that was activated twice shows up as an
    // adjacent pair.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "activated twice";
    // Filling again without a change activates nothing more.
    book.FillActiveQuests();
    // With the automatic refill off the start added nothing, so this call does the filling: with a
    // maximum of 3 and five eligible quests it activates 3. In the other cases the start had
    // already gone as far as possible.
    EXPECT_EQ(book.GetNrOfActiveQuests(),
              c.autoRefill ? c.expectedActive : std::min(c.maxActive, c.eligible));
}

// The expected number is the smaller of the maximum and the eligible quests: a maximum of 3 with
// two eligible and two gated quests gives 2. With the refill off it is 0, whatever is eligible.
INSTANTIATE_TEST_SUITE_P(Cases, QuestRefillTest,
                         ::testing::Values(RefillCase{"ThreeOfFive", 3, 5, 0, true, 3},
                                           RefillCase{"FewerThanTheMaximum", 3, 2, 2, true, 2},
                                           RefillCase{"OneOfFour", 1, 4, 1, true, 1},
                                           RefillCase{"MaximumZero", 0, 3, 0, true, 0},
                                           RefillCase{"AllFive", 5, 5, 0, true, 5},
                                           RefillCase{"OnlyGated", 3, 0, 3, true, 0},
                                           RefillCase{"RefillOff", 3, 5, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestsTest, EachActivationReportsTheOtherCandidatesUntilNoneIsLeft) {
    define("A");
    define("B");
    define("C");
    // Automatic refill stays off, so the three calls below do all the activating.
    Quests& book = startBook(5);
    EXPECT_EQ(book.SetRandomQuestActiveGetCandidateCount(), 2);
    EXPECT_EQ(book.SetRandomQuestActiveGetCandidateCount(), 1);
    // The single candidate left is still activated.
    EXPECT_EQ(book.SetRandomQuestActiveGetCandidateCount(), 0);
    // The result 0 came with an activation the last time and comes without one the next, so a
    // caller cannot tell from the number whether a quest was picked; the count of active quests
    // shows it.
    EXPECT_EQ(book.GetNrOfActiveQuests(), 3);
    EXPECT_EQ(book.SetRandomQuestActiveGetCandidateCount(), 0);
    EXPECT_EQ(book.GetNrOfActiveQuests(), 3);
    EXPECT_EQ(states(book), "A=1 B=1 C=1");
}

TEST_F(QuestsTest, NoActivationOnceTheMaximumIsReached) {
    define("A");
    define("B");
    Quests& book = startBook(1);
    EXPECT_EQ(book.SetRandomQuestActiveGetCandidateCount(), 1);
    // B is still a candidate here, but the only place is taken, so the call reports 0 and
    // activates nothing.
    EXPECT_EQ(book.SetRandomQuestActiveGetCandidateCount(), 0);
    EXPECT_EQ(book.GetNrOfActiveQuests(), 1);
}

// ---- fulfilment after a card ----

TEST_F(QuestsTest, ACardFinishesActiveQuestsWhoseConditionsHoldPaysThemAndRefills) {
    define("Met", Repeat::onlyOnce, 10, 5);
    define("AlsoMet", Repeat::onlyOnce, 5, 7);
    define("NotYet", Repeat::onlyOnce, 50, 100);
    define("NoConditions", Repeat::onlyOnce, -1, 1000);
    Quests& book = startBook(4, true);
    ASSERT_EQ(book.GetNrOfActiveQuests(), 4);
    // A Progress of 20 meets the thresholds 10 and 5 but not 50. The quest without conditions
    // stays active too, so its 1000 coins are not paid and the sum is 5 + 7 = 12.
    progress->value = 20;
    aCardLeaves();
    EXPECT_EQ(states(book), "AlsoMet=2 Met=2 NoConditions=1 NotYet=1");
    EXPECT_EQ(coins->value, 12);
    EXPECT_EQ(book.questBook.nrOfFinishedQuests, 2);
    // The refill ran as well but found nobody: two quests are finished for good and the other two
    // were active already.
    EXPECT_EQ(book.questBook.nrOfActiveQuests, 2);
    // A quest that is not active is not finished by its conditions.
    book.autoRefillActiveQuests = false;
    book.AbortActiveQuests();
    // Now 60 would meet NotYet's threshold of 50. As the abort took it out of the active quests
    // and the refill is off, the card passes it by and the coins stay at 12.
    progress->value = 60;
    aCardLeaves();
    EXPECT_EQ(stateOf(book, "NotYet"), Active::none);
    EXPECT_EQ(coins->value, 12);
}

TEST_F(QuestsTest, FinishingByACardActivatesOneOfTheRemainingQuests) {
    for (const char* key : {"A", "B", "C", "D", "E"}) define(key, Repeat::onlyOnce, 10);
    Quests& book = startBook(3, true);
    // Which three of the five were picked depends on the random draw, so everything below is
    // stated relative to this list.
    const std::vector<std::string> first = activeKeys(book);
    ASSERT_EQ(first.size(), 3u);
    // Only the first active quest can be met: the others wait for a higher value.
    for (const std::string key : {"A", "B", "C", "D", "E"})
        if (key != first[0])
            book.GetQuestFromCatalogByKey(key)->fullfilmentConditions.conditions[0].valueMin = 500;
    // The others now need 500, so 10 meets the condition of the first active quest alone.
    progress->value = 10;
    aCardLeaves();
    EXPECT_EQ(stateOf(book, first[0]), Active::finished);
    const std::vector<std::string> now = activeKeys(book);
    ASSERT_EQ(now.size(), 3u);
    // The two that stay keep their order and move up by one, and the replacement is appended at
    // the end. It has to be one of the two quests that were not active before.
    EXPECT_EQ(now[0], first[1]);
    EXPECT_EQ(now[1], first[2]);
    EXPECT_EQ(std::count(first.begin(), first.end(), now[2]), 0) << now[2];
}

TEST_F(QuestsTest, FinishingWalksTheActiveQuestsFromTheLastActivated) {
    // With a threshold of 0 all three conditions hold from the start, so a single card finishes
    // the three quests in one pass.
    for (const char* key : {"A", "B", "C"}) define(key, Repeat::onlyOnce, 0);
    Quests& book = startBook(3, true);
    // Copied before the card leaves, because the finished quests are no longer in the active list
    // afterwards.
    const std::vector<std::string> order = activeKeys(book);
    std::vector<std::string> finished;
    book.questFullfillmentPopup.popupParent = &world->createObject("Popups");
    auto blueprint = std::make_unique<SceneObject>("Popup");
    std::vector<Quests::C_QuestState> shown;
    static_cast<RecordingDisplay&>(
        blueprint->addComponent(std::make_unique<RecordingDisplay>(), &displayType()))
        .shown = &shown;
    // The reference holds a plain pointer, so the blueprint, owned by this test, has to live until
    // the card has left.
    book.questFullfillmentPopup.popupBlueprint = TemplateRef{blueprint.get()};
    aCardLeaves();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The popups appear in reverse: the first shows order[2], the last order[0]. Each is given
        // the state after the change, so it already reads finished.
        EXPECT_EQ(shown[i].questKey, order[2 - i]);
        EXPECT_EQ(shown[i].activeState, Active::finished);
    }
    EXPECT_EQ(world->find("Popups")->children().size(), 3u);
    EXPECT_TRUE(lines(LogLevel::Warning).empty());
}

// ---- onlyOnce, repeatable and the reset ----

TEST_F(QuestsTest, AFinishedOnlyOnceQuestIsNeverPickedAgainUntilTheBookIsReset) {
    define("Once");
    Quests& book = startBook(1, true);
    ASSERT_EQ(activeKeys(book), std::vector<std::string>{"Once"});
    // Finishes whatever is active without asking for conditions; this quest has none and would not
    // be finished by a card.
    book.FullfillActiveQuests();
    EXPECT_EQ(stateOf(book, "Once"), Active::finished);
    // Tries three ways back to an active state: the explicit fill, a single random pick and the
    // refill after a card.
    for (int i = 0; i < 3; ++i) {
        book.FillActiveQuests();
        book.SetRandomQuestActive();
        aCardLeaves();
    }
    EXPECT_EQ(book.GetNrOfActiveQuests(), 0);
    // The reset clears the finished mark and, with the automatic refill on, fills the place again
    // at once, so no frame is needed before the check.
    book.ResetQuestbook();
    EXPECT_EQ(activeKeys(book), std::vector<std::string>{"Once"});
    EXPECT_EQ(book.questBook.nrOfFinishedQuests, 0);
}

TEST_F(QuestsTest, ARepeatableQuestComesBackAfterItIsFinished) {
    define("Again", Repeat::repeatable, -1, 3);
    Quests& book = startBook(1, true);
    // No frame runs between the rounds: finishing refills the single place immediately, and the
    // only candidate is the quest just finished. Each round pays 3, so the coins read 3, 6 and 9.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(activeKeys(book), std::vector<std::string>{"Again"}) << round;
        book.FullfillActiveQuests();
        EXPECT_EQ(coins->value, 3.0f * round);
    }
}

TEST_F(QuestsTest, AbortedQuestsAreCandidatesAgainAndFireTheirAbortHook) {
    QuestDefinition& once = define("Once");
    Quests& book = startBook(1, false);
    int aborted = 0, finished = 0;
    Quests::C_QuestEvent onAbort;
    onAbort.eventType = EventType::aborted;
    onAbort.quest = &once;
    onAbort.OnEvent.AddListener([&] { ++aborted; });
    // The event type is left at its default, which is finished. The listener count at the end
    // depends on that.
    Quests::C_QuestEvent onFinish;
    onFinish.quest = &once;
    onFinish.OnEvent.AddListener([&] { ++finished; });
    // The hooks capture local counters by reference, so the book must not fire them after this
    // test's body has ended.
    book.QuestEvents = {onAbort, onFinish};
    book.SetRandomQuestActive();
    book.AbortActiveQuests();
    EXPECT_EQ(stateOf(book, "Once"), Active::none);
    EXPECT_EQ(aborted, 1);
    // Aborts what is active and then fills the places, even though the automatic refill is off. As
    // nothing was active, the abort hook stays quiet.
    book.ReselectActiveQuests();
    EXPECT_EQ(stateOf(book, "Once"), Active::active);
    EXPECT_EQ(aborted, 1) << "nothing was active to abort";
    book.FullfillActiveQuests();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(aborted, 1);
}

// ---- card results ----

struct ChangeCase {
    const char* name;
    const char* target;  // "" for none
    // A plain number and not the enumeration, so that a case can hold a value that stands for no
    // known action.
    int action;
    bool activeBefore;
    int maxActive;  // auto refill on, three quests
    Active expectedState;
    int expectedActive;
    // An empty text means that no warning at all may be logged.
    const char* expectedWarning;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class QuestChangeTest : public QuestsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(QuestChangeTest, ACardResultFinishesAnActiveQuestAndRefills) {
    const ChangeCase& c = GetParam();
    QuestDefinition& target = define("Target", Repeat::onlyOnce, -1, 4);
    define("Other1");
    define("Other2");
    Quests& book = startBook(2, false);
    if (c.activeBefore) {
        book.maxNrOfActiveQuests = 1;
        // The pick is random, so the book is emptied and drawn from again until Target comes up.
        // With a maximum of 1, Target is then the single active quest, and the aborted ones are
        // back among the candidates.
        while (stateOf(book, "Target") != Active::active) {
            book.AbortActiveQuests();
            book.SetRandomQuestActive();
        }
    }
    // The case's own maximum and the refill are switched on only now; earlier, the refill could
    // have filled places during the preparation.
    book.maxNrOfActiveQuests = c.maxActive;
    book.autoRefillActiveQuests = true;
    // Drops lines from the preparation, so the warnings below come from the change alone.
    log.clear();
    Quests::C_QuestChange change;
    change.questAction = static_cast<Quests::E_QuestChangeAction>(c.action);
    if (*c.target) change.quest = &target;
    book.computeQuestChange(change);
    EXPECT_EQ(stateOf(book, "Target"), c.expectedState);
    EXPECT_EQ(book.GetNrOfActiveQuests(), c.expectedActive);
    // The reward of 4 coins is tied to the finished state: a refill or an unknown action must not
    // pay it.
    EXPECT_EQ(coins->value, c.expectedState == Active::finished ? 4 : 0);
    const std::vector<std::string> warnings = lines(LogLevel::Warning);
    if (*c.expectedWarning)
        EXPECT_EQ(warnings, std::vector<std::string>{c.expectedWarning});
    else
        EXPECT_TRUE(warnings.empty());
}

// In the first case Target ends and the two others take the two places. In the second, three
// places for three quests make Target active through the refill alone. A change without a quest
// stops before the refill, so 0 stay active, and an unknown action neither finishes nor refills,
// so Target remains the one active quest.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestChangeTest,
    ::testing::Values(
        // The two others fill the places.
        ChangeCase{"ActiveQuestIsFinished", "Target", 0, true, 2, Active::finished, 2, ""},
        // Not active: no change of the quest, but the refill still runs.
        ChangeCase{"InactiveQuestOnlyRefills", "Target", 0, false, 3, Active::active, 3, ""},
        ChangeCase{"NoQuestDoesNothing", "", 0, false, 3, Active::none, 0, ""},
        ChangeCase{"UnknownActionWarns", "Target", 7, true, 2, Active::active, 1,
                   "The quest change action '7' is not implemented yet."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- storage ----

TEST_F(QuestsTest, TheStoredBookReadsBackInANewWorld) {
    define("A", Repeat::onlyOnce, 10, 1);
    define("B");
    define("C");
    Quests& book = startBook(2, true);
    const std::vector<std::string> active = activeKeys(book);
    progress->value = 10;
    aCardLeaves();
    // Whether A was among the two active quests is up to the draw, so the expected states are
    // taken from the book itself and not written out.
    const std::string before = states(book);
    const std::string text = SecureKeystash::GetString(Quests::jsonKey);
    ASSERT_FALSE(text.empty());
    // The first world has to go before the second is built, as at a real restart. Only the store
    // carries over, and prepare then replaces the pointers into the old world.
    world.reset();
    log.clear();

    World relaunched{WorldOptions{store, 9, {}}};
    prepare(relaunched);
    // The keys alone link the stored states to these definitions, so the conditions and rewards of
    // the first world are left out.
    for (const char* key : {"A", "B", "C"}) define(relaunched, key);
    // The refill is off and no frame is run, so what is compared is purely the result of loading.
    Quests& again = createBook(relaunched, 2, false);
    EXPECT_EQ(states(again), before);
    // Rebuilt from the states in book order, whatever the order of activation was.
    std::vector<std::string> expectedActive;
    for (const auto& state : again.questBook.quests)
        if (state.activeState == Active::active) expectedActive.push_back(state.questKey);
    EXPECT_EQ(activeKeys(again), expectedActive);
    for (const auto& state : again.questBook.quests) {
        EXPECT_TRUE(state.loadedFromCatalog);
        // The definition is this world's own, found by key, and not anything that was carried over
        // from the first world.
        EXPECT_EQ(state.quest.get(), again.GetQuestFromCatalogByKey(state.questKey));
    }
    // Nothing changed, so nothing was written at load.
    EXPECT_EQ(SecureKeystash::GetString(Quests::jsonKey), text);
    EXPECT_TRUE(log.empty());
}

TEST_F(QuestsTest, LoadAddsNewDefinitionsAndKeepsStatesWithoutOne) {
    // The text disagrees with itself on purpose: Kept has no quest name although the catalog has
    // it, and the active list names Gone although its state is finished. Loading has to go by the
    // keys and the states.
    SecureKeystash::SetString(
        Quests::jsonKey,
        R"({"nrOfQuests":2,"nrOfActiveQuests":1,"nrOfFinishedQuests":1,"quests":[)"
        R"({"questKey":"Gone","quest":"Gone","activeState":2,"loadedFromCatalog":true},)"
        R"({"questKey":"Kept","quest":null,"activeState":1,"loadedFromCatalog":true}],)"
        R"("activeQuests":[{"questKey":"Gone","quest":"Gone","activeState":1,"loadedFromCatalog":true}]})");
    define("Kept");
    define("New");
    Quests& book = createBook(*world, 3, true);
    EXPECT_EQ(states(book), "Gone=2 Kept=1 New=0");
    EXPECT_FALSE(book.GetQuestStateByKey("Gone")->loadedFromCatalog);
    // Taken from the states, not from the stored active list, which named Gone.
    EXPECT_EQ(activeKeys(book), std::vector<std::string>{"Kept"});
    // Gone is left out of the number of available quests, but its finished state still counts as
    // finished. Three states therefore give 2 and 1.
    EXPECT_EQ(book.GetNrOfAvailableQuests(), 2);
    EXPECT_EQ(book.GetNrOfFinishedQuests(), 1);
    // The book grew, so it was saved at load, the unknown state unchanged.
    EXPECT_EQ(SecureKeystash::GetString(Quests::jsonKey),
              R"({"nrOfQuests":2,"nrOfActiveQuests":1,"nrOfFinishedQuests":1,"quests":[)"
              R"({"questKey":"Gone","quest":null,"activeState":2,"loadedFromCatalog":false},)"
              R"({"questKey":"Kept","quest":"Kept","activeState":1,"loadedFromCatalog":true},)"
              R"({"questKey":"New","quest":"New","activeState":0,"loadedFromCatalog":true}],)"
              R"("activeQuests":[{"questKey":"Kept","quest":"Kept","activeState":1,)"
              R"("loadedFromCatalog":true}]})");
    // A state without a definition is never activated.
    world->frame(kDt);
    world->frame(kDt);
    // Two places were free, but New was the single candidate, so the third place stays empty.
    EXPECT_EQ(states(book), "Gone=2 Kept=1 New=1");
    book.ResetQuestbook();
    // The reset also takes the finished mark from the state without a definition, yet the refill
    // that follows passes it over and activates the two others.
    EXPECT_EQ(stateOf(book, "Gone"), Active::none);
    const std::vector<std::string> afterReset = activeKeys(book);
    EXPECT_EQ(afterReset.size(), 2u);
    EXPECT_EQ(std::count(afterReset.begin(), afterReset.end(), "Gone"), 0);
}

TEST_F(QuestsTest, StoredTextThatIsNotJsonLeavesTheBookToTheCatalog) {
    SecureKeystash::SetString(Quests::jsonKey, "not json");
    define("A");
    Quests& book = createBook(*world);
    // The unreadable text is reported once and then ignored, and the quest starts as it would in a
    // new book.
    EXPECT_EQ(states(book), "A=0");
    EXPECT_EQ(lines(LogLevel::Warning).size(), 1u);
}

TEST_F(QuestsTest, ChangesBeforeLoadAreRefusedAndNothingIsWritten) {
    // Built directly and not adopted by a world, so it has not loaded. The entries below give it
    // something that could be written by mistake.
    Quests unloaded;
    unloaded.questBook.quests.push_back({"A", nullptr, Active::active, true});
    unloaded.questBook.activeQuests = {0};
    unloaded.save();
    unloaded.ResetQuestbook();
    // Two identical lines, one for the save and one for the reset: each is refused on its own.
    EXPECT_EQ(lines(LogLevel::Error),
              std::vector<std::string>(
                  2, "Quest book can not be altered bevore it is loaded. Your change is lost."));
    EXPECT_FALSE(SecureKeystash::HasKey(Quests::jsonKey));
}

TEST_F(QuestsTest, DeleteQuestbookEmptiesTheBookUntilTheNextLoad) {
    define("A");
    define("B");
    Quests& book = startBook(2, true);
    // The automatic refill is on, but with all states gone there is nothing to pick from, so the
    // book stays empty instead of filling up again.
    book.DeleteQuestbook();
    EXPECT_TRUE(book.questBook.quests.empty());
    EXPECT_EQ(book.GetNrOfActiveQuests(), 0);
    EXPECT_EQ(SecureKeystash::GetString(Quests::jsonKey),
              R"({"nrOfQuests":0,"nrOfActiveQuests":0,"nrOfFinishedQuests":0,"quests":[],)"
              R"("activeQuests":[]})");
    // Loading finds the empty book just saved and adds each catalog quest in the state none; the
    // earlier progress does not come back.
    book.load();
    EXPECT_EQ(states(book), "A=0 B=0");
}

// ---- notification, events, popup, terms ----

TEST_F(QuestsTest, ListenersReadTheRefreshedCountersAndCanLeave) {
    define("A");
    Quests& book = startBook(1);
    std::vector<int> seen;
    int userEvents = 0;
    // The listener is registered under the address of the list and reads the counter at the moment
    // it is called, which proves that the counters are refreshed before the notice goes out.
    book.OnQuestbookChangeAction.add(&seen,
                                     [&] { seen.push_back(book.questBook.nrOfActiveQuests); });
    book.OnQuestbookChange.AddListener([&] { ++userEvents; });
    book.SetRandomQuestActive();
    book.FullfillActiveQuests();
    // Passing false leaves out the user event. The activation and the finish reach both kinds of
    // listener, so the internal one counts three calls and the user event two.
    book.questsChanged(false);
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(userEvents, 2);
    book.OnQuestbookChangeAction.remove(&seen);
    // The reset is a change like the others, so a fourth entry would appear if the listener were
    // still registered.
    book.ResetQuestbook();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(QuestsTest, EventCountsOtherThanOneAreReportedWhenVerbose) {
    QuestDefinition& a = define("A");
    QuestDefinition& b = define("B");
    Quests& book = startBook(1);
    book.verboseDebug = true;
    int calls = 0;
    Quests::C_QuestEvent event;
    event.quest = &b;
    event.OnEvent.AddListener([&] { ++calls; });
    // The same hook is entered twice for B and not at all for A, which gives one case with too
    // many events and others with none.
    book.QuestEvents = {event, event};
    log.clear();
    book.GenerateQuestEvent(&a, EventType::finished);
    book.GenerateQuestEvent(&b, EventType::finished);
    book.GenerateQuestEvent(&b, EventType::aborted);
    EXPECT_EQ(calls, 2);
    // Hooks are matched by quest and by type: A has none, B has two for finished and none for
    // aborted. Each count other than 1 produces a line, compared word for word.
    EXPECT_EQ(lines(LogLevel::Info),
              (std::vector<std::string>{
                  "There is a possibility for missing/duplicate events for the event 'finished' "
                  "of quest 'A': There were 0 events excuted.",
                  "There is a possibility for missing/duplicate events for the event 'finished' "
                  "of quest 'B': There were 2 events excuted.",
                  "There is a possibility for missing/duplicate events for the event 'aborted' "
                  "of quest 'B': There were 0 events excuted."}));
    book.verboseDebug = false;
    log.clear();
    book.GenerateQuestEvent(&a, EventType::finished);
    EXPECT_TRUE(log.empty());
}

TEST_F(QuestsTest, APopupWithoutADisplayWarnsAndAMissingParentShowsNothing) {
    define("A");
    Quests& book = startBook(1, false);
    auto blueprint = std::make_unique<SceneObject>("Plain");
    // This blueprint has no display component, so a popup made from it has nothing that could take
    // the quest state.
    book.questFullfillmentPopup.popupBlueprint = TemplateRef{blueprint.get()};
    book.SetRandomQuestActive();
    book.FullfillActiveQuests();
    EXPECT_TRUE(lines(LogLevel::Warning).empty()) << "no parent: no popup, no message";
    book.questFullfillmentPopup.popupParent = &world->createObject("Popups");
    // The quest may be finished only once, so the book has to be reset before it can be activated
    // and finished a second time.
    book.ResetQuestbook();
    book.SetRandomQuestActive();
    book.FullfillActiveQuests();
    EXPECT_EQ(lines(LogLevel::Warning),
              std::vector<std::string>{
                  "The popup for the fullfillment of quest 'A' couldn't be displayed because the "
                  "script 'Quest_UIItem' is not attached in the popup blueprint."});
    // The popup is spawned and stays under its parent; the warning concerns its missing contents
    // and not its creation.
    EXPECT_EQ(world->find("Popups")->children().size(), 1u);
}

TEST_F(QuestsTest, TermsAreTitleDescriptionAndRewardOfEachDefinitionInCatalogOrder) {
    define("B");
    define("A");
    Quests& book = createBook(*world);
    // B was defined first but A is listed first, so the order is the catalog's and not that of the
    // definitions.
    EXPECT_EQ(book.getTranslatableTerms(),
              (std::vector<std::string>{"A title", "A text", "A reward", "B title", "B text",
                                        "B reward"}));
}

// ---- the deck's callback ----

TEST_F(QuestsTest, ADestroyedBookLeavesTheDecksCallbackList) {
    // A threshold of 0 is met from the start, so a callback left behind would have a quest to
    // finish and would reach into the book.
    define("A", Repeat::onlyOnce, 0);
    Quests& book = startBook(1, true);
    ASSERT_EQ(deck->OnCardDestroy.size(), 1u);
    world->destroy(book.gameObject());
    // Destruction is completed during a frame, so the cleared instance and the empty callback list
    // are checked after it.
    world->frame(kDt);
    EXPECT_EQ(Quests::instance, nullptr);
    EXPECT_TRUE(deck->OnCardDestroy.empty());
    aCardLeaves();  // must not reach the freed book
    EXPECT_TRUE(lines(LogLevel::Error).empty());
}

TEST_F(QuestsTest, ABookOutlivingItsDeckIsDestroyedSafely) {
    define("A", Repeat::onlyOnce, 0);
    Quests& book = startBook(1, true);
    // The reverse order: the deck holding the book's callback goes first, and the book then has to
    // take itself down without reaching for a deck that no longer exists. The fixture's deck
    // pointer must not be used from here on.
    world->destroy(deck->gameObject());
    world->frame(kDt);
    world->destroy(book.gameObject());
    world->frame(kDt);
    EXPECT_EQ(Quests::instance, nullptr);
}

}  // namespace
}  // namespace corvel
