#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// The deck: the card templates in groups and the queue of delayed follow-up cards, which is
// kept in the plain store under "followUpStack" so a game can be left and resumed.
class CardStack : public Component {
public:
    static thread_local CardStack* instance;

    // One group of card templates; the whole group is skipped unless its conditions hold.
    struct cardCategory {
        std::string groupName;
        std::vector<EventScript::condition> subStackCondition;
        std::vector<TemplateRef> groupCards;

        BOOST_DESCRIBE_CLASS(cardCategory, (), (groupName, subStackCondition, groupCards), (), ())
    };

    // A card's position in allCards; validIndex tells whether the card was found.
    struct cardIndex {
        std::int32_t groupIndex = 0;
        std::int32_t cardSubIndex = 0;
        bool validIndex = false;

        BOOST_DESCRIBE_CLASS(cardIndex, (), (groupIndex, cardSubIndex, validIndex), (), ())
    };

    // A queued follow-up card, kept by position: due when cardDelay is 0 or less.
    struct C_folluwUpStackElement {
        cardIndex followUpCard;
        std::int32_t cardDelay = 0;
        // Answers since it was queued.
        std::int32_t waitingTime = 0;

        BOOST_DESCRIBE_CLASS(C_folluwUpStackElement, (), (followUpCard, cardDelay, waitingTime), (),
                             ())
    };

    // The stored form of the queue, in insertion order.
    struct C_WrapFollowUpStack {
        std::vector<C_folluwUpStackElement> followUpStack;

        BOOST_DESCRIBE_CLASS(C_WrapFollowUpStack, (), (followUpStack), (), ())
    };

    static constexpr const char* followUpStackKey = "followUpStack";

    std::vector<cardCategory> allCards;
    // The card that must come next; every executed answer sets it.
    TemplateRef followUpCard;
    C_WrapFollowUpStack followUpStack;

    // The first position of the template, groups and cards in order; (0, 0, not valid) when
    // it is in no group.
    cardIndex getCardIndex(TemplateRef card) const;
    // Whether the position lies inside allCards; validIndex is not looked at.
    bool cardIndexValid(const cardIndex& index) const;

    // One answer has passed: every queued card comes one answer closer.
    void decreaseFollowUpStackTime();
    // Takes the due card queued last (on equal waiting times the earlier one) off the queue;
    // an empty reference when none is due or its position is outside the deck.
    TemplateRef getNextFollowUpCard();
    // Queues the card's position; a card in no group comes back as the first card of the
    // first group.
    void addToFollowUpStack(TemplateRef card, int delay);
    void clearFollowUpStack();

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(CardStack, (),
                         (allCards, followUpCard, followUpStack, decreaseFollowUpStackTime,
                          clearFollowUpStack),
                         (), ())

private:
    void saveFollowUpStack();
    void loadFollowUpStack();
};

}  // namespace corvel
