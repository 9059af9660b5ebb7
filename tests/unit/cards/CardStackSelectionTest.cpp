/*
 * Checks how a deck chooses its next card, records the draw and keeps its count tables, position
 * and queue in the preference store. A test makes templates with card() or bare(), starts a deck
 * on them and then draws with draws(), or with play(), which also gives the left answer so that
 * follow-ups are queued. The precedence under test is follow-up, then high-priority cards, then
 * ordinary cards by weight, then the fallback. Further worlds started on the same store stand for
 * later launches and must read back what the earlier deck wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.hpp"
#include "ValueTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/MakeChanges.hpp"
#include "corvel/text/TextReplacementDisplay.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;

// Card templates made in code, a deck started in a world on a memory store, and the log.
class DeckTest : public ::testing::Test {
protected:
    DeckTest() {
        // Takes lines of every level. The tests pick out the level they want through lines().
        world.log().addSink([this](const LogLine& line) { log.push_back(line); });
    }

    // A template carrying a card component; the component is returned for configuration.
    EventScript& card(const std::string& name) {
        templates.push_back(std::make_unique<SceneObject>(name));
        // A name used again gets a new template and the reference moves to it. The earlier
        // template stays owned by the vector, so decks that still point to it are unharmed.
        refs[name] = TemplateRef{templates.back().get()};
        return templates.back()->AddComponent<EventScript>();
    }
    TemplateRef ref(const std::string& name) { return refs.at(name); }
    TemplateRef bare(const std::string& name) {
        templates.push_back(std::make_unique<SceneObject>(name));
        return refs[name] = TemplateRef{templates.back().get()};
    }
    // Its left answer makes `next` the follow-up after `delay` answers.
    void leadsTo(EventScript& from, const std::string& next, int delay) {
        from.Results.resultLeft.modifiers.followUpCard = ref(next);
        // Both numbers of the range are the same, so the delay is fixed and the expected sequences
        // do not depend on chance.
        from.Results.resultLeft.modifiers.followUpDelay = {delay, delay};
    }

    CardStack& startDeck(World& w, std::vector<CardStack::cardCategory> groups,
                         TemplateRef fallback = {}) {
        auto& d = w.createObject("Deck").AddComponent<CardStack>();
        // Cards and fallback have to be in place before the frame, because the deck fits its
        // stored tables to its groups when it starts.
        d.allCards = std::move(groups);
        d.fallBackCard = fallback;
        w.frame(0.02f);
        return d;
    }
    void start(std::vector<CardStack::cardCategory> groups) {
        deck = &startDeck(world, std::move(groups), ref("Fallback"));
        // Drops what the start-up logged, so a test sees only the lines of its own calls.
        log.clear();
    }

    std::string name(TemplateRef t) const { return t ? t.root->name : "-"; }
    std::string stored(const char* key) const { return store->GetString(key); }
    // The names of `count` drawn cards.
    std::vector<std::string> draws(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(name(deck->drawNextCard()));
        return out;
    }
    // The names of `count` cards, each drawn and answered to the left as the player would.
    std::vector<std::string> play(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            const TemplateRef shown = deck->drawNextCard();
            out.push_back(name(shown));
            // The answer is given on the template itself, as no copy is on show here. Cards
            // without the component are drawn but not answered.
            if (EventScript* script = shown.root->GetComponent<EventScript>())
                script->onLeftSwipe();
        }
        return out;
    }
    std::vector<std::string> lines(LogLevel level) const {
        return testsupport::linesAt(log, level);
    }

    std::vector<std::unique_ptr<SceneObject>> templates;
    std::map<std::string, TemplateRef> refs;
    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
    World world{WorldOptions{store, 0, {}}};
    std::vector<LogLine> log;
    CardStack* deck = nullptr;
    // Declared last because its initialiser calls card(), which writes to templates and refs; both
    // must already be constructed.
    EventScript& fallback = card("Fallback");
};

std::vector<std::string> names(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

TEST_F(DeckTest, WithNothingDrawableTheFallbackComesEveryTimeUntilACandidateExists) {
    // Two different reasons for not being a candidate: one card is switched off, the other has a
    // condition that fails.
    card("Hidden").isDrawable = false;
    EventScript& locked = card("Locked");
    locked.conditions.push_back({});  // names no value: never holds
    start({{"Main", {}, {ref("Hidden"), ref("Locked")}}});

    EXPECT_EQ(draws(3), names({"Fallback", "Fallback", "Fallback"}));
    // The fallback is in no group: no count changes, the stored position is not valid.
    EXPECT_EQ(lines(LogLevel::Error),
              std::vector<std::string>(3,
                                       "Card was not found in stack. Card index couln't be "
                                       "saved."));
    EXPECT_FALSE(store->HasKey("drawCnt"));
    EXPECT_EQ(stored("Cind"), R"({"groupIndex":0,"cardSubIndex":0,"validIndex":false})");

    locked.conditions.clear();
    // Templates are definitions the deck reads once; code that edits one says so.
    deck->templatesChanged();
    // Hidden is still switched off, so Locked is now the only candidate and the draw is certain.
    EXPECT_EQ(draws(1), names({"Locked"}));
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[0,1]}]})");
    EXPECT_EQ(stored("Cind"), R"({"groupIndex":0,"cardSubIndex":1,"validIndex":true})");
}

TEST_F(DeckTest, ABlockedFallbackIsReportedTwiceAndStillShown) {
    fallback.redrawBlockCnt = 2;
    start({{"Main", {}, {}}});
    EXPECT_EQ(draws(1), names({"Fallback"}));
    // The test above gives one error per draw for a fallback without a block count. The block
    // count of 2 adds the second line, as it has no place in the tables either.
    EXPECT_EQ(lines(LogLevel::Error).size(), 2u);
}

TEST_F(DeckTest, ACardOfMaxDrawsOneIsACandidateOncePerGame) {
    card("Once").maxDraws = 1;
    start({{"Main", {}, {ref("Once")}}});

    EXPECT_EQ(draws(2), names({"Once", "Fallback"}));
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[1]}]})");

    // As a follow-up it is shown again, and counted.
    deck->followUpCard = ref("Once");
    // A follow-up is taken without asking whether the card may still be drawn, so the count goes
    // to 2 although maxDraws is 1.
    EXPECT_EQ(draws(1), names({"Once"}));
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[2]}]})");

    deck->followUpCard = {};
    // Sets the counts back to zero, which makes Once a candidate again for exactly one draw.
    deck->resetCardStack();
    EXPECT_EQ(draws(2), names({"Once", "Fallback"}));
}

TEST_F(DeckTest, ABlockCountKeepsACardOutOfTheNextDrawsButOne) {
    struct Case {
        int redrawBlockCnt;
        std::vector<std::string> sequence;
        // The stored block counts after Urgent was drawn once: redrawBlockCnt less one for the
        // draw itself, and not below zero.
        const char* blockAfterFirstDraw;
    };
    // The high-priority card comes whenever it is not blocked; the other one fills the gaps.
    const std::vector<Case> cases = {
        {0, names({"Urgent", "Urgent", "Urgent", "Urgent"}), R"({"cnt":[{"drawCnt":[0,0]}]})"},
        {1, names({"Urgent", "Urgent", "Urgent", "Urgent"}), R"({"cnt":[{"drawCnt":[0,0]}]})"},
        {2, names({"Urgent", "Plain", "Urgent", "Plain"}), R"({"cnt":[{"drawCnt":[1,0]}]})"},
        {3, names({"Urgent", "Plain", "Plain", "Urgent"}), R"({"cnt":[{"drawCnt":[2,0]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redrawBlockCnt);
        // The cases share one store, so the tables of the previous case have to go before the next
        // deck starts.
        store->DeleteAll();
        World w{WorldOptions{store, 0, {}}};
        EventScript& urgent = card("Urgent");
        urgent.isHighPriorityCard = true;
        urgent.redrawBlockCnt = c.redrawBlockCnt;
        card("Plain");
        deck = &startDeck(w, {{"Main", {}, {ref("Urgent"), ref("Plain")}}}, ref("Fallback"));
        // With a block count of 3, this draw stores 2. The next two draws give Plain and count
        // down to 1 and 0, and the third gives Urgent again. With 0 or 1 nothing is left to wait
        // for.
        deck->drawNextCard();
        EXPECT_EQ(stored("blockCnt"), c.blockAfterFirstDraw);
        std::vector<std::string> sequence = {"Urgent"};
        for (const std::string& n : draws(3)) sequence.push_back(n);
        EXPECT_EQ(sequence, c.sequence);
    }
}

TEST_F(DeckTest, AFollowUpOfDelayZeroComesNextEvenWhenNotDrawable) {
    EventScript& urgent = card("Urgent");
    urgent.isHighPriorityCard = true;
    // Not drawable, so Sequel can appear only as a follow-up and never by an ordinary draw.
    card("Sequel").isDrawable = false;
    leadsTo(urgent, "Sequel", 0);
    start({{"Main", {}, {ref("Urgent"), ref("Sequel")}}});

    // The follow-up wins over the high-priority card; its answer leaves no follow-up.
    EXPECT_EQ(play(3), names({"Urgent", "Sequel", "Urgent"}));
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[2,1]}]})");
}

TEST_F(DeckTest, DelayedFollowUpsComeAfterTheirAnswersTheLaterQueuedFirst) {
    EventScript& first = card("First");
    first.isHighPriorityCard = true;
    // First and Second drop out after one draw each. That fixes the order of the opening cards and
    // leaves the fallback to fill the places where no follow-up is due.
    first.maxDraws = 1;
    EventScript& second = card("Second");
    second.maxDraws = 1;
    card("Far").isDrawable = false;
    card("Near").isDrawable = false;
    leadsTo(first, "Far", 2);
    leadsTo(second, "Near", 1);
    start({{"Main", {}, {ref("First"), ref("Second"), ref("Far"), ref("Near")}}});

    // Near, queued with delay 1 at the answer to Second, is the card after next; Far, queued
    // earlier with delay 2, is due at the same answer and comes one answer later.
    EXPECT_EQ(play(6), names({"First", "Second", "Fallback", "Near", "Far", "Fallback"}));
    EXPECT_EQ(stored("followUpStack"), R"({"followUpStack":[]})");
}

TEST_F(DeckTest, CandidatesFollowGroupAndCardConditionsInDeckOrder) {
    auto& manager = world.createObject("Values").AddComponent<valueManager>();
    auto& money = world.createObject("Money", world.find("Values")).AddComponent<ValueScript>();
    money.valueType = V::money;
    EventScript::condition rich;
    rich.value = V::money;
    // Money of 40 lies below this range and 60 inside it, which is all the two halves of the test
    // change.
    rich.valueMin = 50;
    rich.valueMax = 100;

    card("Gala");
    card("Tax").isHighPriorityCard = true;
    card("Loan").conditions.push_back(rich);
    card("Bread");
    card("Alarm").isHighPriorityCard = true;
    bare("Blank");
    // The first group is closed or open as a whole, while in the second only Loan has a condition.
    // The empty reference between the cards must be skipped and appear in neither list.
    start({{"Rich", {rich}, {ref("Gala"), ref("Tax")}},
           {"Any", {}, {ref("Loan"), ref("Bread"), TemplateRef{}, ref("Blank"), ref("Alarm")}}});
    ASSERT_EQ(valueManager::instance, &manager);

    auto listed = [this](const std::vector<TemplateRef>& list) {
        std::vector<std::string> out;
        for (TemplateRef t : list) out.push_back(name(t));
        return out;
    };
    money.value = 40;
    deck->sortForPossibleCards();
    // The closed group takes Tax with it, although Tax is of high priority and has no condition of
    // its own. Blank has no card component and still counts as a candidate at this stage.
    EXPECT_EQ(listed(deck->availableCards), names({"Bread", "Blank"}));
    EXPECT_EQ(listed(deck->highPriorityCards), names({"Alarm"}));

    money.value = 60;
    deck->sortForPossibleCards();
    EXPECT_EQ(listed(deck->availableCards), names({"Gala", "Loan", "Bread", "Blank"}));
    // Cards keep the order of the groups and, within a group, their order there. Later results
    // depend on this order, as a random number is turned into a place in these lists.
    EXPECT_EQ(listed(deck->highPriorityCards), names({"Tax", "Alarm"}));
}

TEST_F(DeckTest, HighPriorityCardsAreDrawnUniformlyWhateverTheirWeights) {
    for (const char* n : {"Heavy", "Light"}) {
        EventScript& urgent = card(n);
        urgent.isHighPriorityCard = true;
        // Well above the 400 draws, so neither card is used up and the choice stays between two.
        urgent.maxDraws = 1000;
    }
    ref("Heavy").root->GetComponent<EventScript>()->cardPropability = 1000;
    ref("Light").root->GetComponent<EventScript>()->cardPropability = 0;
    start({{"Main", {}, {ref("Heavy"), ref("Light")}}});
    int light = 0;
    for (const std::string& n : draws(400)) light += n == "Light" ? 1 : 0;
    // An even choice gives 200 on average with a standard deviation of 10, so the bounds lie six
    // deviations away. Going by weight would give Light none at all.
    EXPECT_GT(light, 140);
    EXPECT_LT(light, 260);
}

TEST_F(DeckTest, TheWeightedDrawLeavesOutTemplatesWithoutACard) {
    bare("Prop");
    card("Zero").cardPropability = 0;
    card("Heavy").cardPropability = 5;
    start({{"Main", {}, {ref("Prop"), ref("Zero"), ref("Heavy")}}});
    // Prop is left out for want of a card and Zero has no weight, so Heavy holds the whole weight.
    // Each of the five draws logs Prop once.
    EXPECT_EQ(draws(5), std::vector<std::string>(5, "Heavy"));
    EXPECT_EQ(lines(LogLevel::Error), std::vector<std::string>(5,
                                                               "Missing 'EventScript' on card "
                                                               "'Prop'"));

    // With only the template without a card left, the fallback is shown.
    deck->allCards[0].groupCards = {ref("Prop")};
    EXPECT_EQ(draws(1), names({"Fallback"}));
}

// ---- chances of the next draw ----

using Rule = CardStack::E_drawRule;
using Chances = std::vector<std::pair<std::string, double>>;

// One deck layout together with the rule that should decide the next draw and the chances it
// should give, in the order the deck lists them.
struct ChanceCase {
    const char* what;
    std::vector<CardStack::cardCategory> groups;
    const char* followUp;  // nullptr: none pending
    bool withFallback;
    Rule rule;
    Chances expected;
};

TEST_F(DeckTest, ChancesOfTheNextDrawFollowThePrecedenceAndChangeNothing) {
    card("A").cardPropability = 1;
    card("B").cardPropability = 3;
    card("Zero").cardPropability = 0;
    card("Spent").maxDraws = 0;
    card("Hidden").isDrawable = false;
    card("Locked").conditions.push_back({});  // names no value: never holds
    EventScript& h1 = card("H1");
    h1.isHighPriorityCard = true;
    h1.cardPropability = 50;
    card("H2").isHighPriorityCard = true;
    bare("Prop");
    start({{"Main", {}, {ref("A")}}});
    deck->followUpCard = ref("A");
    deck->sortForPossibleCards();
    // Filled by the sort above and kept to show that working out the chances does not overwrite
    // the deck's own candidate lists.
    const std::vector<TemplateRef> available = deck->availableCards;

    // A single default condition names no value and never holds, so a group given this list is
    // closed.
    const std::vector<EventScript::condition> closed = {{}};
    auto g = [](std::vector<TemplateRef> cards, std::vector<EventScript::condition> conds = {}) {
        return CardStack::cardCategory{"G", std::move(conds), std::move(cards)};
    };
    // In the first case A weighs 1 and B weighs 3, so they get 1/4 and 3/4. Zero stays listed with
    // a chance of 0, as it is a candidate that the weights never pick. H1 would take precedence,
    // but its group is closed.
    const ChanceCase cases[] = {
        {"ordinary cards by weight, the rest left out",
         {g({ref("A"), ref("Spent"), ref("B"), ref("Hidden"), ref("Zero"), ref("Locked")}),
          g({ref("H1")}, closed)},
         nullptr,
         true,
         Rule::weighted,
         {{"A", 0.25}, {"B", 0.75}, {"Zero", 0}}},
        {"high-priority cards share it evenly, whatever their weights",
         {g({ref("A"), ref("H1"), ref("B"), ref("H2")})},
         nullptr,
         true,
         Rule::highPriority,
         {{"H1", 0.5}, {"H2", 0.5}}},
        {"a pending follow-up is certain, drawable or not",
         {g({ref("A"), ref("H1")})},
         "Hidden",
         true,
         Rule::followUp,
         {{"Hidden", 1}}},
        {"nothing drawable gives the fallback",
         {g({ref("Spent"), ref("Hidden")})},
         nullptr,
         true,
         Rule::fallback,
         {{"Fallback", 1}}},
        {"a template without a card is left out",
         {g({ref("Prop"), ref("B")})},
         nullptr,
         true,
         Rule::weighted,
         {{"B", 1}}},
        {"only templates without a card give the fallback",
         {g({ref("Prop")})},
         nullptr,
         true,
         Rule::fallback,
         {{"Fallback", 1}}},
        {"without a fallback there is no card",
         {g({ref("Spent")})},
         nullptr,
         false,
         Rule::none,
         {}},
    };
    for (const ChanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        deck->allCards = c.groups;
        deck->followUpCard = c.followUp ? ref(c.followUp) : TemplateRef{};
        deck->fallBackCard = c.withFallback ? ref("Fallback") : TemplateRef{};
        // Joined into one text because only a change in any of the three matters here, not which
        // one it was.
        const std::string storedBefore = stored("drawCnt") + stored("blockCnt") + stored("Cind");
        // A copy of the whole generator, which can later give the number the world's generator
        // would have given at this point.
        const Random randomBefore = world.random();

        const CardStack::DrawChances chances = deck->nextDrawChances();
        EXPECT_EQ(chances.rule, c.rule);
        Chances got;
        for (const CardStack::DrawChance& chance : chances.cards)
            got.emplace_back(name(chance.card), chance.chance);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first);
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << got[i].first;
        }

        // Nothing drawn, recorded, logged or taken from the random source.
        Random expectedRandom = randomBefore;
        // Equal only if the world's generator has not moved since the copy was made. The check
        // itself takes a number, which is harmless because the next case makes a new copy.
        EXPECT_EQ(world.random().value(), expectedRandom.value());
        EXPECT_EQ(stored("drawCnt") + stored("blockCnt") + stored("Cind"), storedBefore);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty log. The log is not cleared between cases, so a line from an earlier case would
        // fail here as well.
        EXPECT_TRUE(log.empty()) << log.front().text;
        EXPECT_EQ(deck->availableCards, available);
    }
}

// The draw the deck makes agrees with the chances it gives, over many seeds.
TEST_F(DeckTest, RealDrawsMatchTheChancesOverManySeeds) {
    // The weights add up to 10, which gives chances of 0.6, 0.1 and 0.3.
    card("Common").cardPropability = 6;
    card("Rare").cardPropability = 1;
    card("Middle").cardPropability = 3;
    // Three urgent cards get a third each. Common shares their deck and must not be drawn at all,
    // however large its weight.
    for (const char* n : {"U1", "U2", "U3"}) card(n).isHighPriorityCard = true;
    // Weights high-priority cards do not go by.
    ref("U1").root->GetComponent<EventScript>()->cardPropability = 10;
    const std::vector<std::vector<CardStack::cardCategory>> decks = {
        {{"Weighted", {}, {ref("Common"), ref("Rare"), ref("Middle")}}},
        {{"Urgent", {}, {ref("Common"), ref("U1"), ref("U2"), ref("U3")}}},
    };
    constexpr int kSeeds = 3000;
    for (const auto& groups : decks) {
        start(groups);
        // Worked out once for all seeds, so the comparison holds only as long as choosing a card
        // leaves the candidates as they are.
        const CardStack::DrawChances chances = deck->nextDrawChances();
        std::map<std::string, int> drawn;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            // Each draw starts from its own seed, so a run always gives the same counts and the
            // test can not fail by chance from one run to the next.
            world.random().seed(static_cast<std::uint64_t>(seed));
            ++drawn[name(deck->chooseNextCard())];
        }
        double sum = 0;
        for (const CardStack::DrawChance& chance : chances.cards) {
            const std::string n = name(chance.card);
            // Five standard deviations of the share at this many draws.
            const double spread = 5 * std::sqrt(chance.chance * (1 - chance.chance) / kSeeds);
            EXPECT_NEAR(drawn[n] / static_cast<double>(kSeeds), chance.chance, spread) << n;
            // Removing every card that has a chance leaves only those that were drawn without one,
            // and there must be none.
            drawn.erase(n);
            sum += chance.chance;
        }
        EXPECT_NEAR(sum, 1, 1e-9);
        EXPECT_TRUE(drawn.empty()) << "drawn without a chance: " << drawn.begin()->first;
    }
}

TEST_F(DeckTest, StoredCountsAreFittedToTheDeckAtStartUp) {
    card("A");
    card("B");
    card("C");
    card("D");
    struct Case {
        const char* storedDraws;
        std::vector<CardStack::cardCategory> deck;
        const char* expected;
    };
    // Each case gives the stored text, the deck that is started on it and the text expected
    // afterwards. The spaces in the third case show that a fitting table is not written again: the
    // deck's own text has none.
    const std::vector<Case> cases = {
        // A group added since: the old counts stay, the new group starts at zero.
        {R"({"cnt":[{"drawCnt":[0,2,1]}]})",
         {{"Old", {}, {ref("A"), ref("B"), ref("C")}}, {"New", {}, {ref("D")}}},
         R"({"cnt":[{"drawCnt":[0,2,1]},{"drawCnt":[0]}]})"},
        // Groups and cards removed: what lies outside the deck is dropped.
        {R"({"cnt":[{"drawCnt":[4,2,1]},{"drawCnt":[3]}]})",
         {{"Old", {}, {ref("A"), ref("B")}}},
         R"({"cnt":[{"drawCnt":[4,2]}]})"},
        // A table that fits is left as it was written.
        {R"({"cnt": [{"drawCnt": [7]}]})",
         {{"Old", {}, {ref("A")}}},
         R"({"cnt": [{"drawCnt": [7]}]})"},
        {"", {{"Old", {}, {ref("A")}}, {"Empty", {}, {}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedDraws);
        store->DeleteAll();
        if (*c.storedDraws) store->SetString("drawCnt", c.storedDraws);
        // Both tables have the same shape and are fitted by the same rules, so one expected text
        // serves for the two of them.
        store->SetString("blockCnt", c.storedDraws);
        World w{WorldOptions{store, 0, {}}};
        startDeck(w, c.deck);
        EXPECT_EQ(stored("drawCnt"), c.expected);
        EXPECT_EQ(stored("blockCnt"), c.expected);
    }
}

TEST_F(DeckTest, StoredCountsAtTheEndsOfTheirRangeStopThere) {
    // A draw sets the block count from this value, so the stored minimum must end at 0 and not
    // stay negative or run out of range.
    card("A").redrawBlockCnt = 0;
    store->SetString("drawCnt", R"({"cnt":[{"drawCnt":[2147483647]}]})");
    store->SetString("blockCnt", R"({"cnt":[{"drawCnt":[-2147483648]}]})");
    start({{"Main", {}, {ref("A")}}});
    // A count at the maximum has used up the card, so it can be drawn only by making it the
    // follow-up.
    deck->followUpCard = ref("A");
    EXPECT_EQ(draws(1), names({"A"}));
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[2147483647]}]})");
    EXPECT_EQ(stored("blockCnt"), R"({"cnt":[{"drawCnt":[0]}]})");
    // Used up for good: the count did not come round to the negative end.
    deck->followUpCard = {};
    EXPECT_EQ(draws(1), names({"Fallback"}));
}

// The deck writes its entries without the JSON tree; they must be what the record writer gives.
TEST_F(DeckTest, StoredEntriesAreTheRecordWritersText) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    card("A");
    card("B");
    // The same card in two groups and an empty group in between: counting must go to the first
    // occurrence, and the empty group still needs its own empty list in the text.
    start({{"Main", {}, {ref("A"), ref("B")}}, {"Empty", {}, {}}, {"Last", {}, {ref("A")}}});
    // Negative numbers, both ends of the range and numbers of several lengths, so the sign and
    // every digit have to be written properly.
    deck->cardDrawCount.cnt = {{{9, 10}}, {}, {{kMax}}};
    deck->cardBlockCount.cnt = {{{kMin, -1}}, {}, {{123457}}};
    deck->followUpStack.followUpStack = {{{-1, 0, false}, kMin, 0}, {{2, 100, true}, 11, kMax}};
    deck->lastCardIndex = {-12, kMax, false};

    // B sits at 0,1, so 10 becomes 11. The maximum in the last group is left alone.
    deck->addDrawCnt(ref("B"));
    deck->decrementBlockCounts();
    deck->decreaseFollowUpStackTime();
    // The position is stored as it stands, including a negative group and validIndex false; saving
    // does not check it against the deck.
    deck->saveCardIndex();
    EXPECT_EQ(stored("drawCnt"),
              R"({"cnt":[{"drawCnt":[9,11]},{"drawCnt":[]},{"drawCnt":[2147483647]}]})");
    EXPECT_EQ(stored("drawCnt"), toJsonText(deck->cardDrawCount));
    EXPECT_EQ(stored("blockCnt"), toJsonText(deck->cardBlockCount));
    EXPECT_EQ(stored("followUpStack"), toJsonText(deck->followUpStack));
    EXPECT_EQ(stored("Cind"), toJsonText(deck->lastCardIndex));

    // Empties the tables behind the deck's back, so the next saves have to produce texts much
    // shorter than the ones kept from before.
    deck->cardDrawCount.cnt.clear();
    deck->followUpStack.followUpStack.clear();
    deck->decreaseFollowUpStackTime();
    deck->resetCardStack();
    EXPECT_EQ(stored("followUpStack"), R"({"followUpStack":[]})");
    EXPECT_EQ(stored("drawCnt"), toJsonText(deck->cardDrawCount));
    EXPECT_EQ(stored("Cind"), toJsonText(deck->lastCardIndex));
}

// The count texts are kept from save to save and changed where the tables changed: whatever
// changed a table in between, and by however many digits, the stored text is the writer's.
TEST_F(DeckTest, StoredCountsFollowEveryChangeOfTheTablesBetweenSaves) {
    // High enough for the block count to cross from two digits to one in the second step: the draw
    // leaves 11, and three decrements lead to 10, 9 and 8.
    card("A").redrawBlockCnt = 12;
    card("B");
    card("C");
    start({{"Main", {}, {ref("A"), ref("B")}}, {"Other", {}, {ref("C")}}});
    // The steps build on each other, each starting from the tables and texts the one before left.
    // A step that edits a table directly ends with a call that saves it, since the edit alone does
    // not reach the store.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a draw", [&] { deck->recordDraw(ref("A")); }},
        {"a block count passes 10",
         [&] {
             for (int i = 0; i < 3; ++i) deck->decrementBlockCounts();
         }},
        {"counts grow and shrink by digits",
         [&] {
             // One count jumps to five digits while the other is set to -1, which the call below
             // brings to 0 and so makes shorter.
             deck->cardDrawCount.cnt[0].drawCnt = {99999, -1};
             deck->addDrawCnt(ref("B"));
         }},
        {"a table of another shape",
         [&] {
             // Three groups where the deck has two, with lengths that do not fit it either. The
             // text has to follow the table and not the deck.
             deck->cardBlockCount.cnt = {{{5, 123456789}}, {}, {{-3, 0, 10}}};
             deck->decrementBlockCounts();
         }},
        {"one count of it edited",
         [&] {
             // 1000 drops to 999 in the decrement, so this number is first longer than in the last
             // text and then loses a digit again.
             deck->cardBlockCount.cnt[2].drawCnt[2] = 1000;
             deck->decrementBlockCounts();
         }},
        {"a group added to the deck",
         [&] {
             // The new group has no counts yet. C is counted at its first occurrence in the second
             // group, and the stored text must still match the table afterwards.
             deck->allCards.push_back({"Added", {}, {ref("B"), ref("C")}});
             deck->addDrawCnt(ref("C"));
         }},
        {"game over", [&] { deck->resetCardStack(); }},
    };
    for (const auto& [what, step] : steps) {
        // Both tables are compared after every step, also the one the step did not touch, so a
        // stray write to the other entry would show.
        step();
        EXPECT_EQ(stored("drawCnt"), toJsonText(deck->cardDrawCount)) << what;
        EXPECT_EQ(stored("blockCnt"), toJsonText(deck->cardBlockCount)) << what;
    }
}

// The store's file gets the count tables as edits to the text it had; a text that other code
// set, deleted or wiped is written whole again. Each phase starts the deck on the file as the
// phase before left it and checks what a next launch reads.
TEST_F(DeckTest, StoredCountsOnAStoreFileMatchTheTablesAfterEditsAndChangesByOthers) {
    // The draw of A leaves a block count of 11 and the four draws of B take it down to 7, so the
    // first phase passes from two digits to one.
    card("A").redrawBlockCnt = 12;
    card("B");
    card("C");
    const std::vector<CardStack::cardCategory> groups = {{"Main", {}, {ref("A"), ref("B")}},
                                                         {"Side", {}, {ref("C")}}};
    const std::vector<std::pair<const char*, std::function<void(PrefsStore&, CardStack&)>>> phases =
        {
            {"draws, a block count below 10",
             [&](PrefsStore&, CardStack& d) {
                 d.recordDraw(ref("A"));
                 for (int i = 0; i < 4; ++i) d.recordDraw(ref("B"));
             }},
            {"the entry set by other code, then counts longer and shorter",
             [&](PrefsStore& s, CardStack& d) {
                 // The stored text is now shorter than the one the deck last wrote. An edit at the
                 // old places would spoil it, so the next draw has to write the whole table.
                 s.SetString("drawCnt", "{}");
                 d.recordDraw(ref("C"));
                 // The count goes to 99999 and is saved by the draw of A. It is then set to 7, and
                 // the draw of B stores 8, so the text grows and shrinks again.
                 d.cardDrawCount.cnt[0].drawCnt[1] = 99999;
                 d.recordDraw(ref("A"));
                 d.cardDrawCount.cnt[0].drawCnt[1] = 7;
                 d.recordDraw(ref("B"));
             }},
            {"an entry deleted, then the store wiped",
             [&](PrefsStore& s, CardStack& d) {
                 s.DeleteKey("blockCnt");
                 d.recordDraw(ref("A"));
                 // Wipes both entries while the deck keeps its tables in memory. The next draw has
                 // to bring both back in full, and the three after it work on the new texts.
                 s.DeleteAll();
                 d.recordDraw(ref("C"));
                 for (int i = 0; i < 3; ++i) d.recordDraw(ref("A"));
             }},
        };
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "prefs.sqlite").string();
    for (const auto& [what, phase] : phases) {
        // Declared outside the block below so that the expected texts outlast the world and the
        // store that produced them.
        std::string draws, blocks;
        {
            // The world and its store live only in this block. They are gone before the file is
            // opened again, so the checks after the block read what reached the file and not what
            // is held in memory.
            auto onFile = std::make_shared<PrefsStore>(openSqliteBackend(file));
            World w{WorldOptions{onFile, 0, {}}};
            CardStack& d = startDeck(w, groups);
            phase(*onFile, d);
            draws = toJsonText(d.cardDrawCount);
            blocks = toJsonText(d.cardBlockCount);
            EXPECT_EQ(onFile->GetString("drawCnt"), draws) << what;
            EXPECT_EQ(onFile->GetString("blockCnt"), blocks) << what;
        }
        // A store of its own on the same file, read without a deck, so no fitting or saving at
        // start-up can cover up a wrong text.
        PrefsStore relaunched(openSqliteBackend(file));
        EXPECT_EQ(relaunched.GetString("drawCnt"), draws) << what;
        EXPECT_EQ(relaunched.GetString("blockCnt"), blocks) << what;
    }
}

TEST_F(DeckTest, UnreadableStoredEntriesAreResetWithAWarningNamingTheKey) {
    card("A");
    // Every text is tried under every key. A text may be proper JSON, or have the fields of one
    // entry, and must still be refused under another key, such as a count table stored as the
    // position.
    for (const char* key : {"drawCnt", "blockCnt", "Cind", "followUpStack"}) {
        for (const char* text : {"not JSON", "[]", R"({"cnt":[{"drawCnt":"a"}]})",
                                 R"({"cnt":[{"drawCnt":[1,"x"]}],"followUpStack":7})",
                                 R"({"groupIndex":"0","followUpStack":[{"cardDelay":1.5}]})"}) {
            SCOPED_TRACE(std::string(key) + " " + text);
            store->DeleteAll();
            store->SetString(key, text);
            World w{WorldOptions{store, 0, {}}};
            std::vector<LogLine> logged;
            w.log().addSink([&](const LogLine& line) { logged.push_back(line); });
            CardStack& d = startDeck(w, {{"Main", {}, {ref("A")}}});
            std::vector<std::string> warnings = testsupport::linesAt(logged, LogLevel::Warning);
            // Starting a deck may log other warnings too. Only those about stored entries are
            // compared.
            std::erase_if(warnings, [](const std::string& line) {
                return line.find("stored entry") == std::string::npos;
            });
            // Exactly one warning: the three keys that were not set are simply absent and must not
            // be reported.
            EXPECT_EQ(warnings, std::vector<std::string>{
                                    "Corvel warning (CardStack): the stored entry '" +
                                    std::string(key) + "' can not be read; it is reset."});
            // After the reset the tables still have to fit the deck, so there is one group with
            // one zero and not an empty table.
            EXPECT_EQ(toJsonText(d.cardDrawCount), R"({"cnt":[{"drawCnt":[0]}]})");
            EXPECT_EQ(toJsonText(d.cardBlockCount), R"({"cnt":[{"drawCnt":[0]}]})");
            EXPECT_EQ(toJsonText(d.lastCardIndex),
                      R"({"groupIndex":0,"cardSubIndex":0,"validIndex":false})");
            EXPECT_TRUE(d.followUpStack.followUpStack.empty());
        }
    }
}

TEST_F(DeckTest, StoredCountsAndPositionCarryOverToTheNextLaunch) {
    card("Once").maxDraws = 1;
    card("Other").redrawBlockCnt = 3;
    start({{"Main", {}, {ref("Once")}}, {"Side", {}, {ref("Other")}}});
    // Naming the follow-up fixes which card is drawn, so the counts below do not depend on chance.
    deck->followUpCard = ref("Once");
    draws(1);
    deck->followUpCard = ref("Other");
    draws(1);
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[1]},{"drawCnt":[1]}]})");
    // Other's block count of 3 has lost one for its own draw and stands at 2.
    EXPECT_EQ(stored("blockCnt"), R"({"cnt":[{"drawCnt":[0]},{"drawCnt":[2]}]})");
    EXPECT_EQ(stored("Cind"), R"({"groupIndex":1,"cardSubIndex":0,"validIndex":true})");

    // The first world is still alive, but the new deck has its own tables, so all it knows of the
    // earlier draws comes from the store.
    World relaunched{WorldOptions{store, 0, {}}};
    deck = &startDeck(relaunched, {{"Main", {}, {ref("Once")}}, {"Side", {}, {ref("Other")}}},
                      ref("Fallback"));
    EXPECT_EQ(deck->lastCardIndex.groupIndex, 1);
    EXPECT_TRUE(deck->lastCardIndex.validIndex);
    // Once is used up and Other still blocked for two more draws.
    EXPECT_EQ(draws(3), names({"Fallback", "Fallback", "Other"}));
}

TEST_F(DeckTest, GameOverStartsTheNextGameWithZeroCountsAndAnEmptyQueue) {
    card("Once").maxDraws = 1;
    card("Other").redrawBlockCnt = 4;
    const std::vector<CardStack::cardCategory> groups = {{"Main", {}, {ref("Once"), ref("Other")}}};
    start(groups);
    // After these two draws Once is used up and Other is blocked, so neither would be a candidate
    // without the reset.
    deck->followUpCard = ref("Once");
    draws(1);
    deck->followUpCard = ref("Other");
    draws(1);
    deck->addToFollowUpStack(ref("Once"), 3);

    deck->resetCardStack();
    // The queue is not part of what resetCardStack clears, so a game over needs both calls.
    deck->clearFollowUpStack();
    EXPECT_EQ(stored("drawCnt"), R"({"cnt":[{"drawCnt":[0,0]}]})");
    EXPECT_EQ(stored("blockCnt"), R"({"cnt":[{"drawCnt":[0,0]}]})");
    // Only group and position change; validIndex keeps what the last draw left.
    EXPECT_EQ(stored("Cind"), R"({"groupIndex":-1,"cardSubIndex":-1,"validIndex":true})");
    EXPECT_EQ(stored("followUpStack"), R"({"followUpStack":[]})");

    World reloaded{WorldOptions{store, 0, {}}};
    deck = &startDeck(reloaded, groups, ref("Fallback"));
    EXPECT_EQ(deck->lastCardIndex.groupIndex, -1);
    EXPECT_TRUE(deck->followUpStack.followUpStack.empty());
    deck->sortForPossibleCards();
    // Both cards are back, which takes a zero draw count for Once and a zero block count for
    // Other.
    ASSERT_EQ(deck->availableCards.size(), 2u);
    EXPECT_EQ(name(deck->availableCards[0]), "Once");
    EXPECT_EQ(name(deck->availableCards[1]), "Other");
}

TEST_F(DeckTest, TheDuplicateTestReportsEmptyEntriesAndEveryMatch) {
    card("A");
    card("B");
    start({{"First", {}, {ref("A"), TemplateRef{}, ref("B")}}, {"Second", {}, {ref("A")}}});
    deck->testForDuplicateCards();
    // Each occurrence is compared with the others from its own side, so one pair gives two
    // warnings and a total of 2. The empty entry is reported in its place but is not counted as a
    // duplicate.
    EXPECT_EQ(lines(LogLevel::Warning),
              names({"Duplicate of card 'A' in group 'First' found (group index: 0, sub index: "
                     "0): in group 'Second' (group index: 1, sub index: 0)",
                     "Element of 'allCards' (group index: 0, sub index: 1) in group 'First': "
                     "Blueprint/Scenenode is missing",
                     "Duplicate of card 'A' in group 'Second' found (group index: 1, sub index: "
                     "0): in group 'First' (group index: 0, sub index: 0)"}));
    EXPECT_EQ(lines(LogLevel::Error),
              names({"2 duplicate cards in 'allCards' found. Counting of cards and load/save of "
                     "actual card could fail."}));

    log.clear();
    // Removes the second group and with it the other A. The empty entry is still there and does
    // not keep the deck from being reported as free of duplicates.
    deck->allCards.pop_back();
    deck->testForDuplicateCards();
    EXPECT_EQ(lines(LogLevel::Info), names({"No duplicate cards in 'allCards' found."}));
    EXPECT_TRUE(lines(LogLevel::Error).empty());
}

TEST_F(DeckTest, TermsAreTheDeckCardsThenTheFallbackThenTheCardOnShow) {
    EventScript& a = card("A");
    a.textFields.titleText.textContent = "A title";
    a.textFields.questionText.textContent = "A question";
    a.textFields.answerLeft.textContent = "A left";
    a.textFields.answerRight.textContent = "A right";
    // Set here, yet it has no place in the expected list, just like the extra text of the fallback
    // below.
    a.textFields.answerUp.textContent = "A up";
    a.textFields.additionalTexts.push_back({"A extra", {}});
    bare("Plain");  // no card: only its display counts
    templates.back()->AddComponent<TextReplacementDisplay>().text = "Plain display";
    fallback.textFields.titleText.textContent = "F title";
    fallback.textFields.additionalTexts.push_back({"F extra", {}});
    start({{"Main", {}, {ref("A"), ref("Plain")}}});

    auto& shown = world.createObject("Shown").AddComponent<EventScript>();
    shown.textFields.questionText.textContent = "Shown question";
    // Puts a card on show by hand, without a draw, so its terms can be told apart from those of
    // the deck and the fallback.
    deck->spawnedCard = &shown.gameObject();

    // Five terms from A, one from Plain, then four each from the fallback and the card on show:
    // title, question, left and right. Empty texts keep their place, which gives 14 entries.
    const std::vector<std::string> expected = {"A title", "A question",
                                               "A left",  "A right",
                                               "A extra", "Plain display",
                                               "F title", "",
                                               "",        "",
                                               "",        "Shown question",
                                               "",        ""};
    EXPECT_EQ(deck->getTranslatableTerms(), expected);
}

TEST_F(DeckTest, TermsOfATemplateIncludeItsChangesBeforeItsDisplays) {
    // Builds an effect whose only text is a game log entry, so each of these texts can be traced
    // to one MakeChanges component.
    const auto changes = [](const std::string& logText) {
        C_AdditionalModifiers extra;
        extra.newGameLog.text = logText;
        ConditionsAndEffects::C_Changes effect;
        effect.result.modifiers.extras.push_back(extra);
        return effect;
    };
    EventScript& a = card("A");
    a.textFields.titleText.textContent = "A title";
    a.gameObject().AddComponent<MakeChanges>().effect = changes("A change");
    bare("Plain");  // no card: its changes count all the same
    templates.back()->AddComponent<TextReplacementDisplay>().text = "Plain display";
    templates.back()->AddComponent<MakeChanges>().effect = changes("Plain change");
    start({{"Main", {}, {ref("A"), ref("Plain")}}});

    const std::vector<std::string> terms = deck->getTranslatableTerms();
    const auto at = [&](const std::string& term) {
        // Gives the index of the first match, or the size of the list for a term that is not
        // there. The assertion below uses this to make sure the change was found before the order
        // is compared.
        return std::find(terms.begin(), terms.end(), term) - terms.begin();
    };
    ASSERT_LT(at("A change"), static_cast<std::ptrdiff_t>(terms.size()));
    EXPECT_LT(at("A title"), at("A change"));
    // Templates come in deck order, so everything from A precedes everything from Plain. The last
    // check covers the order within one template, where changes come before displays.
    EXPECT_LT(at("A change"), at("Plain change"));
    EXPECT_LT(at("Plain change"), at("Plain display"));
}

}  // namespace
}  // namespace corvel
