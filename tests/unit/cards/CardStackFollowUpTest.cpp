/*
 * Checks the delayed follow-up queue of a CardStack: what gets stored, which queued card comes
 * next and how card positions are looked up. The fixture starts a deck on a memory-backed
 * preference store; a test then queues cards, ages the queue with decreaseFollowUpStackTime and
 * takes cards out with getNextFollowUpCard. The worlds in these tests share the fixture's store,
 * so a second deck started on it plays the part of a later launch. startDeck sets the cards first
 * and then runs one frame, in which the deck starts and reads its stored queue.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "corvel/cards/CardStack.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

using Element = CardStack::C_folluwUpStackElement;

// A started deck with two groups: (A, B) and (C).
class FollowUpQueueTest : public ::testing::Test {
protected:
    FollowUpQueueTest() { deck = &startDeck(world); }

    CardStack& startDeck(World& w) {
        auto& d = w.createObject("Deck").AddComponent<CardStack>();
        // The positions expected below come from this order: A is group 0, sub index 0; B is group
        // 0, sub index 1; C is group 1, sub index 0.
        d.allCards = {{"First", {}, {A, B}}, {"Second", {}, {C}}};
        w.frame(0.02f);
        return d;
    }
    std::string stored() const { return store->GetString("followUpStack"); }
    std::string name(TemplateRef t) const { return t ? t.root->name : "-"; }

    // The TemplateRefs are built from plain pointers to these objects. The world is declared after
    // them and so is destroyed before them, which keeps the templates alive for as long as the
    // deck.
    std::unique_ptr<SceneObject> templateA = std::make_unique<SceneObject>("A");
    std::unique_ptr<SceneObject> templateB = std::make_unique<SceneObject>("B");
    std::unique_ptr<SceneObject> templateC = std::make_unique<SceneObject>("C");
    std::unique_ptr<SceneObject> outsider = std::make_unique<SceneObject>("Outsider");
    TemplateRef A{templateA.get()}, B{templateB.get()}, C{templateC.get()};

    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
    World world{WorldOptions{store, 0, {}}};
    CardStack* deck = nullptr;
};

TEST_F(FollowUpQueueTest, TheQueueIsStoredAsJsonAfterEveryChange) {
    deck->addToFollowUpStack(C, 2);
    EXPECT_EQ(stored(), R"({"followUpStack":[{"followUpCard":{"groupIndex":1,"cardSubIndex":0,)"
                        R"("validIndex":true},"cardDelay":2,"waitingTime":0}]})");
    // One step takes one from the delay and adds one to the waiting time, so 2 and 0 become 1 and
    // 1.
    deck->decreaseFollowUpStackTime();
    EXPECT_EQ(stored(), R"({"followUpStack":[{"followUpCard":{"groupIndex":1,"cardSubIndex":0,)"
                        R"("validIndex":true},"cardDelay":1,"waitingTime":1}]})");
    deck->clearFollowUpStack();
    EXPECT_EQ(stored(), R"({"followUpStack":[]})");
}

TEST_F(FollowUpQueueTest, ADeckStartsWithTheStoredQueue) {
    deck->addToFollowUpStack(B, 1);
    deck->addToFollowUpStack(C, 4);
    World relaunched{WorldOptions{store, 0, {}}};
    CardStack& again = startDeck(relaunched);
    ASSERT_EQ(again.followUpStack.followUpStack.size(), 2u);
    EXPECT_EQ(again.followUpStack.followUpStack[1].followUpCard.groupIndex, 1);
    EXPECT_EQ(again.followUpStack.followUpStack[1].cardDelay, 4);
    // B goes from delay 1 to 0 and is due; C goes from 4 to 3 and is not, so only B can come out.
    again.decreaseFollowUpStackTime();
    EXPECT_EQ(name(again.getNextFollowUpCard()), "B");
}

TEST_F(FollowUpQueueTest, NothingStoredOrUnreadableTextLeavesTheQueueEmpty) {
    EXPECT_TRUE(deck->followUpStack.followUpStack.empty());
    store->SetString("followUpStack", "not json");
    World relaunched{WorldOptions{store, 0, {}}};
    EXPECT_TRUE(startDeck(relaunched).followUpStack.followUpStack.empty());
}

TEST_F(FollowUpQueueTest, OfTwoDueCardsTheOneQueuedLaterComesFirst) {
    // A ends with delay 0 after waiting two steps, B with delay 0 after one. The shorter wait
    // wins, so B comes before A.
    deck->addToFollowUpStack(A, 2);
    deck->decreaseFollowUpStackTime();
    deck->addToFollowUpStack(B, 1);
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "-");  // neither is due yet
    deck->decreaseFollowUpStackTime();                  // both are due now

    EXPECT_EQ(name(deck->getNextFollowUpCard()), "B");
    // This takes A's delay below zero. It is still due, so a card that was passed over is not
    // lost.
    deck->decreaseFollowUpStackTime();
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "A");
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "-");
    EXPECT_EQ(stored(), R"({"followUpStack":[]})");
}

TEST_F(FollowUpQueueTest, OnEqualWaitingTimesTheEarlierElementWins) {
    deck->addToFollowUpStack(C, 0);
    deck->addToFollowUpStack(A, 0);
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "C");
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "A");
}

TEST_F(FollowUpQueueTest, ElementsWaitingTooLongOrPointingOutsideTheDeckAreNotShown) {
    // Set directly because addToFollowUpStack takes a card and starts it fresh: B with a wait of
    // 999, and a position in group 5 of a deck that has two groups.
    deck->followUpStack.followUpStack = {Element{{0, 1, true}, 0, 999},
                                         Element{{5, 0, true}, -3, 4}};
    // The stale element is never taken; the one outside the deck is taken and gives none.
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "-");
    ASSERT_EQ(deck->followUpStack.followUpStack.size(), 1u);
    EXPECT_EQ(deck->followUpStack.followUpStack[0].waitingTime, 999);
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "-");
    EXPECT_EQ(deck->followUpStack.followUpStack.size(), 1u);
}

TEST_F(FollowUpQueueTest, StoredExtremesStopAtTheEndsOfTheRange) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Another step would take the delay below the smallest value and the wait above the largest.
    // Both must stay where they are, as signed overflow is undefined.
    deck->followUpStack.followUpStack = {Element{{0, 1, true}, kMin, kMax}};
    deck->decreaseFollowUpStackTime();
    EXPECT_EQ(deck->followUpStack.followUpStack[0].cardDelay, kMin);
    EXPECT_EQ(deck->followUpStack.followUpStack[0].waitingTime, kMax);
}

TEST_F(FollowUpQueueTest, ACardInNoGroupComesBackAsTheFirstCardOfTheFirstGroup) {
    // The lookup fails and leaves position 0,0 with validIndex false. Taking the element goes by
    // the numbers and not by the flag, so A, the card at 0,0, comes out.
    deck->addToFollowUpStack(TemplateRef{outsider.get()}, 0);
    const Element& queued = deck->followUpStack.followUpStack.at(0);
    EXPECT_EQ(queued.followUpCard.groupIndex, 0);
    EXPECT_EQ(queued.followUpCard.cardSubIndex, 0);
    EXPECT_FALSE(queued.followUpCard.validIndex);
    EXPECT_EQ(name(deck->getNextFollowUpCard()), "A");
}

TEST_F(FollowUpQueueTest, PositionsAreFirstOccurrencesInsideTheDeck) {
    deck->allCards[1].groupCards.push_back(A);  // a duplicate: the first occurrence counts
    const CardStack::cardIndex c = deck->getCardIndex(C);
    EXPECT_EQ(c.groupIndex, 1);
    EXPECT_EQ(c.cardSubIndex, 0);
    EXPECT_TRUE(c.validIndex);
    EXPECT_EQ(deck->getCardIndex(A).groupIndex, 0);

    struct Case {
        int group, sub;
        bool valid;
    };
    // Group 1 now holds C and the second A, so 1,1 is valid, while 0,2 is one past the end of
    // group 0. The flag passed in is false each time and has no say in the answer.
    for (const Case& p : {Case{0, 1, true}, Case{1, 1, true}, Case{0, 2, false}, Case{2, 0, false},
                          Case{-1, 0, false}, Case{0, -1, false}})
        EXPECT_EQ(deck->cardIndexValid({p.group, p.sub, false}), p.valid)
            << p.group << "," << p.sub;
}

TEST_F(FollowUpQueueTest, TheInstanceIsTheDeckWhileItLives) {
    EXPECT_EQ(CardStack::instance, deck);
    world.destroy(deck->gameObject());
    world.frame(0.02f);
    EXPECT_EQ(CardStack::instance, nullptr);
}

}  // namespace
}  // namespace corvel
