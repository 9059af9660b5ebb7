/*
 * Runs a deck frame by frame and checks how the card on show moves, is answered and gives way to
 * the next one. A test builds card templates with card() or blank(), calls start() to set up
 * table, swipe detector and deck, then drives the deck through its swipe methods or through the
 * pointer, calling frame() to let time pass. An answer takes effect at once, while the fly-out and
 * the next deal take further frames, so most checks depend on how many frames have run. The
 * members answers and errors collect swipe events and error lines for the whole test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/cards/Swipe.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameDictionary_InputField.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

// The frame length is fixed so that the movement per frame is a known number and positions can be
// compared with small tolerances.
constexpr float kDt = 0.02f;
// Screen 100 pixels wide: moveOutSpeed 0.5 gives a fly-out step of 1 per frame.
constexpr int kWidth = 100;
constexpr int kHeight = 200;
constexpr float kMoveOutSpeed = 0.5f;
constexpr float kMoveBackSpeed = 0.25f;
constexpr float kOutStep = kMoveOutSpeed * kDt * kWidth;
constexpr float kBackStep = kMoveBackSpeed * kDt * kWidth;

// Card templates with animators, a swipe detector driven by the pointer and a deck on a table.
class CardMotionTest : public ::testing::Test {
protected:
    CardMotionTest() {
        world.log().addSink([this](const LogLine& line) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        });
        // The steps and the scaled drag depend on the screen size, so it is set before any deck
        // exists.
        world.input().setScreen(kWidth, kHeight);
    }

    SceneObject& blank(const std::string& name) {
        // Each template is allocated on its own because refs keeps its address; growing the vector
        // moves the owning pointers but not the objects.
        templates.push_back(std::make_unique<SceneObject>(name));
        refs[name] = TemplateRef{templates.back().get()};
        return *templates.back();
    }
    // Typed components, so that the deck's copies of the templates carry them too.
    template <class T>
    T& add(SceneObject& object, const char* typeName) {
        // The cast holds because the component handed over was just made as a T. The type name has
        // to be the one T is registered under, since the registry entry is found by that text.
        return static_cast<T&>(
            object.addComponent(std::make_unique<T>(), builtinRegistry().find(typeName)));
    }
    void addAnimator(SceneObject& object) {
        auto& animator = add<Animator>(object, "Animator");
        // Both parameters are declared at 0, the position of a card at rest.
        animator.parameters = {{"CardPos", AnimatorParameterType::Float, 0},
                               {"CardPosY", AnimatorParameterType::Float, 0}};
    }
    // A card template with a card component and an animator.
    EventScript& card(const std::string& name, bool animated = true) {
        SceneObject& object = blank(name);
        if (animated) addAnimator(object);
        return add<EventScript>(object, "EventScript");
    }

    // Table, detector and deck; the deck starts in the first frame.
    void start(std::vector<std::string> names, bool withGameState = false) {
        // The game state, where wanted, exists before the deck does, so the deck finds it in its
        // very first frame.
        if (withGameState) world.createObject("State").AddComponent<GameStateManager>();
        table = &world.createObject("Table");
        auto& swipeObject = world.createObject("Swipe");
        detector = &swipeObject.AddComponent<Swipe>();
        detector->swipeScale = {10, 10};
        deck = &world.createObject("Deck").AddComponent<CardStack>();
        CardStack::cardCategory group;
        // at() throws for a name that has no template yet, so card() or blank() has to be called
        // before start().
        for (const std::string& n : names) group.groupCards.push_back(refs.at(n));
        deck->allCards = {group};
        deck->swipe = detector;
        deck->CardParent = table;
        deck->moveOutSpeed = kMoveOutSpeed;
        deck->moveBackSpeed = kMoveBackSpeed;
        deck->onCardSwipe.AddListener([this] { ++answers; });
        frame();
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.frame(kDt);
    }
    // Shows a first card as a fly-out would.
    void showFirst() {
        deck->newCard();
        frame();
    }

    SceneObject* shown() const { return deck->spawnedCard.get(); }
    std::string shownName() const {
        // Copies keep their template's name.
        return shown() ? shown()->name : "-";
    }
    std::string stored(const char* key) const { return store->GetString(key); }
    float pos() const { return deck->cardAnimator()->GetFloat("CardPos"); }
    float posY() const { return deck->cardAnimator()->GetFloat("CardPosY"); }
    int draws() const {
        int total = 0;
        // Sums over all groups, so a test can tell that a draw was counted without naming the
        // card.
        for (const auto& group : deck->cardDrawCount.cnt)
            for (int n : group.drawCnt) total += n;
        return total;
    }
    void press(float x, float y) {
        world.input().setPointer(true, {x, y});
        frame();
    }
    void release() {
        world.input().setPointerHeld(false);
        frame();
    }

    // Declared before the world, so the templates are still there when the world and its deck are
    // destroyed.
    std::vector<std::unique_ptr<SceneObject>> templates;
    std::map<std::string, TemplateRef> refs;
    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
    World world{WorldOptions{store, 0, {}}};
    std::vector<std::string> errors;
    SceneObject* table = nullptr;
    Swipe* detector = nullptr;
    CardStack* deck = nullptr;
    int answers = 0;
};

TEST_F(CardMotionTest, LeftAnswerFliesTheCardOutStepByStepThenShowsTheNextAtRest) {
    // With one draw allowed, A is used up as soon as it is shown, which leaves B as the only
    // candidate for the next deal.
    card("A").maxDraws = 1;
    card("B");
    start({"A", "B"});
    // Picks the card directly instead of drawing it, so the test does not depend on chance. It
    // still counts as a draw.
    deck->spawnCard(refs.at("A"));
    frame();
    ASSERT_EQ(shownName(), "A");
    ASSERT_EQ(shown()->parent(), table);
    const SceneObject* first = shown();

    deck->leftSwipe();
    EXPECT_EQ(answers, 1);
    std::vector<float> trail;
    // Stops when another card takes A's place. The limit of 100 ends the loop if that never
    // happens.
    while (shown() == first && trail.size() < 100) {
        trail.push_back(pos());
        // Answers and previews while the card leaves change nothing.
        deck->rightSwipe();
        deck->leftSwipePreview();
        frame();
    }
    // From 0 down by one step a frame until the displacement passes 20.
    ASSERT_EQ(trail.size(), 21u);
    for (std::size_t i = 0; i < trail.size(); ++i)
        EXPECT_NEAR(trail[i], -kOutStep * static_cast<float>(i + 1), 1e-3f) << i;
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(shownName(), "B");
    // One draw for spawning A and one for dealing B.
    EXPECT_EQ(draws(), 2);
    frame();
    EXPECT_EQ(pos(), 0);
    EXPECT_TRUE(deck->moveBackEnabled);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardMotionTest, ThePreviewOfTheAnswerGoesWithTheResetThatFollowsIt) {
    world.createObject("Values").AddComponent<valueManager>();
    ValueScript& money = testsupport::addValueUnder(world, world.find("Values"), "Money",
                                                    valueDefinitions::money, 50);
    EventScript::resultModifier pay;
    pay.modifier = valueDefinitions::money;
    pay.valueAdd = -10;
    // The left answer costs 10, so 50 becomes 40 exactly once if neither preview nor reset applies
    // the change itself.
    card("A").Results.resultLeft.modifiers.valueChanges = {pay};
    start({"A"});
    showFirst();

    deck->leftSwipePreview();
    ASSERT_TRUE(money.nextValueChange.valueWasSetForChange);
    deck->leftSwipe();
    // The detector's reset comes in the answer's frame, during the fly-out.
    deck->resetSwipePreview();
    EXPECT_FALSE(money.nextValueChange.valueWasSetForChange);
    EXPECT_EQ(money.value, 40);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardMotionTest, ShortReleaseSpringsBackAtTheSameSpeedBothWays) {
    card("A");
    start({"A"});
    showFirst();
    // A drag of 12 pixels on a width of 100, scaled by 10, gives 1.2. After the release the card
    // goes to 0.7, 0.2 and then 0, so the last step is cut short instead of running on to -0.3.
    for (const float dragX : {-12.0f, 12.0f}) {
        SCOPED_TRACE(dragX);
        press(50, 100);
        world.input().setPointerPosition({50 + dragX, 100});
        frame(2);
        const float held = dragX / kWidth * 10;  // scaled drag vector
        ASSERT_NEAR(pos(), held, 1e-4f);
        release();
        // The frame inside release() already makes the first step back, so the trail begins one
        // step below the held position.
        std::vector<float> trail{pos()};
        for (int i = 0; i < 12; ++i) {
            frame();
            trail.push_back(pos());
        }
        EXPECT_NEAR(std::fabs(trail[0]), std::fabs(held) - kBackStep, 1e-4f);
        for (std::size_t i = 1; i < trail.size(); ++i) {
            const float expected = std::max(std::fabs(trail[i - 1]) - kBackStep, 0.0f);
            EXPECT_NEAR(std::fabs(trail[i]), expected, 1e-4f) << i;
            // The product turns negative only if the card crosses to the side opposite the drag.
            EXPECT_GE(trail[i] * held, 0) << "passed zero at " << i;
        }
        EXPECT_EQ(trail.back(), 0);
    }
    EXPECT_EQ(answers, 0);
}

TEST_F(CardMotionTest, MovingSwitchedOffIgnoresDragsAndAnswers) {
    EventScript& a = card("A");
    // Gives the left answer a visible effect: had it run, the deck's followUpCard would be set,
    // and the test checks that it is still empty.
    a.Results.resultLeft.modifiers.followUpCard = refs.at("A");
    card("B");
    start({"A", "B"});
    showFirst();
    const SceneObject* first = shown();
    const int drawn = draws();
    deck->setCardMoveEnable(false);
    EXPECT_FALSE(deck->getCardMoveEnabled());

    press(50, 100);
    // A drag of 40 pixels would move the card to -4 if dragging were on.
    world.input().setPointerPosition({10, 100});
    frame(3);
    EXPECT_EQ(pos(), 0);
    deck->leftSwipe();
    deck->additionalChoices(0);
    deck->nextCard();
    // More frames than a complete fly-out needs, so a card that had started to leave would be gone
    // by now.
    frame(30);
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(draws(), drawn);
    EXPECT_FALSE(deck->followUpCard);
    EXPECT_TRUE(deck->moveBackEnabled);
}

TEST_F(CardMotionTest, CardWithoutAnimatorLeavesAtOnce) {
    card("Still", false);
    card("B");
    start({"Still", "B"});
    deck->spawnCard(refs.at("Still"));
    frame();
    ASSERT_EQ(shownName(), "Still");
    EXPECT_EQ(deck->cardAnimator(), nullptr);
    // Without an animator there is no position to step through, so the card does not need the 21
    // frames of an animated one.
    deck->leftSwipe();
    frame(2);
    EXPECT_FALSE(deck->isFlyingOut());
    EXPECT_NE(shownName(), "-");
    EXPECT_EQ(answers, 1);
    // The answered card and its successor. Still may be dealt again, which is why only the
    // presence of a card is checked above and not its name.
    EXPECT_EQ(draws(), 2);
}

TEST_F(CardMotionTest, ADeckDealsAtMostOneCardAFrame) {
    card("Still", false);
    start({"Still"});
    deck->spawnCard(refs.at("Still"));
    // Answered in the frame it was dealt: it leaves, and the next is dealt, a frame later.
    deck->leftSwipe();
    EXPECT_TRUE(deck->isFlyingOut());
    EXPECT_EQ(draws(), 1);
    frame();
    EXPECT_FALSE(deck->isFlyingOut());
    EXPECT_EQ(draws(), 2);
    // The card dealt in the frame above is answered straight away. The count stays at 2 until the
    // next frame, so even instant answers can not deal two cards in one frame.
    deck->leftSwipe();
    EXPECT_EQ(draws(), 2);
    frame();
    EXPECT_EQ(draws(), 3);
    EXPECT_EQ(answers, 2);
}

TEST_F(CardMotionTest, EachAnswerRunsItsOwnResultAndFliesItsOwnWay) {
    world.createObject("Values").AddComponent<valueManager>();
    ValueScript& money = testsupport::addValueUnder(world, world.find("Values"), "Money",
                                                    valueDefinitions::money, 50);
    // Pairs an answer method with the result it has to run. The member pointers let one loop set
    // up and check all four directions.
    struct Case {
        const char* name;
        void (CardStack::*answer)();
        EventScript::result EventScript::resultGroup::*result;
        float x, y;  // the first fly-out step
    };
    const Case cases[] = {
        {"left", &CardStack::leftSwipe, &EventScript::resultGroup::resultLeft, -kOutStep, 0},
        {"right", &CardStack::rightSwipe, &EventScript::resultGroup::resultRight, kOutStep, 0},
        {"up", &CardStack::upSwipe, &EventScript::resultGroup::resultUp, 0, kOutStep},
        {"down", &CardStack::downSwipe, &EventScript::resultGroup::resultDown, 0, -kOutStep},
    };
    EventScript& four = card("Four");
    four.swipeType = EventScript::E_SwipeType::FourDirection;
    float amount = 1;
    for (const Case& c : cases) {
        EventScript::resultModifier gain;
        gain.modifier = valueDefinitions::money;
        gain.valueAdd = amount;
        (four.Results.*c.result).modifiers.valueChanges = {gain};
        // The amounts are 1, 2, 4 and 8, so the left answer must give 51, right 52, up 54 and down
        // 58.
        amount *= 2;
    }
    start({"Four"});
    showFirst();
    amount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        money.value = 50;
        (deck->*c.answer)();
        // A different power of two each: any other answer's result shows in the sum.
        EXPECT_FLOAT_EQ(money.value, 50 + amount);
        ASSERT_TRUE(deck->isFlyingOut());
        EXPECT_NEAR(pos(), c.x, 1e-4f);
        EXPECT_NEAR(posY(), c.y, 1e-4f);
        // Lets the fly-out finish. The deck has no other card, so Four is dealt again and is at
        // rest for the next direction.
        frame(30);
        EXPECT_FALSE(deck->isFlyingOut());
        amount *= 2;
    }
    EXPECT_EQ(answers, 4);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardMotionTest, CardWithoutComponentReportsSidewaysAnswersAndHasNoUpOrDown) {
    addAnimator(blank("Bare"));
    card("B");
    start({"Bare", "B"});
    deck->spawnCard(refs.at("Bare"));
    frame();
    const SceneObject* first = shown();

    // Up and down need a card that has four directions. One without a card component has no swipe
    // type, so these calls must do nothing and log nothing.
    deck->upSwipe();
    deck->downSwipe();
    deck->upSwipePreview();
    deck->downSwipePreview();
    frame(3);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(shown(), first);

    deck->leftSwipePreview();
    deck->resetSwipePreview();
    deck->leftSwipe();
    // One line for each of the three calls: the preview, its reset and the answer. The answer
    // still counts and the card still leaves.
    EXPECT_EQ(errors, std::vector<std::string>(3, "Event script missing on card"));
    EXPECT_EQ(answers, 1);
    frame(30);
    EXPECT_NE(shown(), first);
}

TEST_F(CardMotionTest, OnlyFourDirectionCardsFollowVerticalDrags) {
    card("Four").swipeType = EventScript::E_SwipeType::FourDirection;
    card("Two");
    start({"Four", "Two"});
    for (const std::string name : {"Four", "Two"}) {
        SCOPED_TRACE(name);
        // Clears away whatever the previous pass left on the table, so the named card is the one
        // under test.
        deck->DestroySpawnedCard();
        deck->spawnCard(refs.at(name));
        frame();
        press(50, 100);
        world.input().setPointerPosition({50, 140});
        frame(2);
        // 40 pixels on a height of 200, scaled by 10, give 2 for the card with four directions and
        // nothing for the other.
        const float expectedY = name == "Four" ? 40.0f / kHeight * 10 : 0.0f;
        EXPECT_NEAR(posY(), expectedY, 1e-4f);
        release();
        deck->upSwipe();
        // The call itself is the same for both cards; only the swipe type decides whether it
        // counts as an answer.
        EXPECT_EQ(deck->isFlyingOut(), name == "Four");
        frame(40);
    }
}

TEST_F(CardMotionTest, AdditionalChoiceFliesOutOnlyWhenExecuted) {
    card("A");
    start({"A"});
    deck->spawnCard(refs.at("A"));
    frame();
    const SceneObject* first = shown();

    deck->additionalChoices(2);  // not a choice: counted as an answer, the card stays
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(deck->isFlyingOut());
    frame();
    EXPECT_EQ(shown(), first);

    deck->additionalChoices(0);
    EXPECT_EQ(answers, 2);
    ASSERT_TRUE(deck->isFlyingOut());
    // From the centre a fly-out without direction goes left.
    EXPECT_NEAR(pos(), -kOutStep, 1e-4f);
    frame();
    EXPECT_NEAR(pos(), -2 * kOutStep, 1e-4f);
}

TEST_F(CardMotionTest, CardDestroyCallbacksRunInOrderBeforeTheCardGoes) {
    card("A");
    start({"A"});
    showFirst();
    std::vector<std::string> calls;
    // Used only for their addresses, which are the keys that callbacks are added and removed
    // under.
    int one = 0, two = 0;
    deck->OnCardDestroy.add(&one, [&] {
        // The card is still on show when the callbacks run.
        calls.push_back("one:" + shownName());
    });
    deck->OnCardDestroy.add(&two, [&] {
        calls.push_back("two");
        // Removes itself while the callbacks are running, which must neither disturb the run nor
        // let it be called again.
        deck->OnCardDestroy.remove(&two);
    });
    deck->DestroySpawnedCard();
    // No card leaves an empty table.
    deck->DestroySpawnedCard();
    deck->spawnCard(refs.at("A"));
    deck->DestroySpawnedCard();
    // With both callbacks gone the last card leaves without adding to calls, hence three entries
    // for three cards.
    deck->OnCardDestroy.remove(&one);
    deck->spawnCard(refs.at("A"));
    deck->DestroySpawnedCard();
    EXPECT_EQ(calls, (std::vector<std::string>{"one:A", "two", "one:A"}));
}

TEST_F(CardMotionTest, RunningGameResumesTheStoredCardWithoutCountingADraw) {
    card("A");
    card("B");
    card("C");
    store->SetInt("GameState", GameStateManager::gameActive);
    store->SetString(CardStack::cardIndexKey,
                     R"({"groupIndex":0,"cardSubIndex":2,"validIndex":true})");
    // Counts of 1, 0 and 1 add up to 2. A resumed card that counted as a fresh draw would make it
    // 3.
    store->SetString(CardStack::drawCntKey, R"({"cnt":[{"drawCnt":[1,0,1]}]})");
    start({"A", "B", "C"}, true);
    frame(3);
    EXPECT_EQ(shownName(), "C");
    EXPECT_EQ(shown()->parent(), table);
    EXPECT_EQ(draws(), 2);
    // Sub index 2 is C, the position that was stored, so resuming has not moved it.
    EXPECT_EQ(deck->lastCardIndex.cardSubIndex, 2);
}

TEST_F(CardMotionTest, EmptyTableGetsItsFirstCardOnceAGameRuns) {
    card("A");
    start({"A"});
    frame(3);
    // Without a running game nothing is drawn.
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(draws(), 0);

    auto& state = world.createObject("State").AddComponent<GameStateManager>();
    // Set by hand after three idle frames, so the card that appears can only come from the deck
    // noticing the state.
    state.gamestate = GameStateManager::gameActive;
    frame(2);
    EXPECT_EQ(shownName(), "A");
    EXPECT_EQ(draws(), 1);
}

// The queue and the counts are filled first, so each zero or empty value checked afterwards is the
// work of the game over and not the starting state.
TEST_F(CardMotionTest, GameOverResetsTheDeckBeforeTheStateIsSaved) {
    card("A");
    card("B");
    start({"A", "B"}, true);
    deck->spawnCard(refs.at("B"));
    deck->addToFollowUpStack(refs.at("A"), 3);
    ASSERT_EQ(draws(), 1);
    GameStateManager::instance->executeGameover();
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(deck->lastCardIndex.groupIndex, -1);
    EXPECT_TRUE(deck->followUpStack.followUpStack.empty());
    EXPECT_EQ(stored(CardStack::followUpStackKey), R"({"followUpStack":[]})");
    EXPECT_EQ(store->GetInt("GameState"), GameStateManager::gameOver);
}

TEST_F(CardMotionTest, DictionaryInputIsWrittenOnceWhenTheCardLeaves) {
    card("A");
    start({"A"});
    deck->spawnCard(refs.at("A"));
    auto& object = world.createObject("Input");
    auto& field = object.AddComponent<InputField>();
    auto& input = object.AddComponent<GameDictionary_InputField>();
    input.DictionaryKey = "motionTestName";
    frame();
    // The input field has registered itself with the deck during the frame; that registration is
    // what makes it write its text when a card is destroyed.
    ASSERT_EQ(deck->OnCardDestroy.size(), 1u);

    field.text = "Ada";
    deck->DestroySpawnedCard();
    // Neither the new text nor the second call may reach the dictionary: the table is empty and
    // the registration was used up by the first card.
    field.text = "Bob";
    deck->DestroySpawnedCard();
    EXPECT_EQ(GameDictionary::GetValue("motionTestName"), "Ada");
    EXPECT_TRUE(deck->OnCardDestroy.empty());
}

}  // namespace
}  // namespace corvel
