#include "corvel/cards/CardStack.hpp"

#include <cstddef>

#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

thread_local CardStack* CardStack::instance = nullptr;

namespace {

// A queued card is only taken while its waiting time is below this.
constexpr std::int32_t kMaxWaitingTime = 999;

}  // namespace

void CardStack::awake() {
    instance = this;
}

void CardStack::start() {
    loadFollowUpStack();
}

void CardStack::onDestroy() {
    if (instance == this) instance = nullptr;
}

CardStack::cardIndex CardStack::getCardIndex(TemplateRef card) const {
    for (std::size_t g = 0; g < allCards.size(); ++g) {
        const auto& cards = allCards[g].groupCards;
        for (std::size_t c = 0; c < cards.size(); ++c)
            if (cards[c] == card)
                return {static_cast<std::int32_t>(g), static_cast<std::int32_t>(c), true};
    }
    return {};
}

bool CardStack::cardIndexValid(const cardIndex& index) const {
    if (index.groupIndex < 0 || static_cast<std::size_t>(index.groupIndex) >= allCards.size())
        return false;
    const auto& cards = allCards[static_cast<std::size_t>(index.groupIndex)].groupCards;
    return index.cardSubIndex >= 0 && static_cast<std::size_t>(index.cardSubIndex) < cards.size();
}

void CardStack::decreaseFollowUpStackTime() {
    for (auto& element : followUpStack.followUpStack) {
        --element.cardDelay;
        ++element.waitingTime;
    }
    saveFollowUpStack();
}

TemplateRef CardStack::getNextFollowUpCard() {
    auto& queue = followUpStack.followUpStack;
    std::size_t chosen = queue.size();
    std::int32_t shortestWait = kMaxWaitingTime;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // Strictly shorter: on equal waiting times the earlier element stays chosen.
        if (queue[i].cardDelay <= 0 && queue[i].waitingTime < shortestWait) {
            chosen = i;
            shortestWait = queue[i].waitingTime;
        }
    }
    if (chosen == queue.size()) return {};

    const cardIndex position = queue[chosen].followUpCard;
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(chosen));
    saveFollowUpStack();
    if (!cardIndexValid(position)) return {};
    return allCards[static_cast<std::size_t>(position.groupIndex)]
        .groupCards[static_cast<std::size_t>(position.cardSubIndex)];
}

void CardStack::addToFollowUpStack(TemplateRef card, int delay) {
    followUpStack.followUpStack.push_back({getCardIndex(card), delay, 0});
    saveFollowUpStack();
}

void CardStack::clearFollowUpStack() {
    followUpStack = {};
    saveFollowUpStack();
}

void CardStack::saveFollowUpStack() {
    world().store().SetString(followUpStackKey, toJsonText(followUpStack));
}

void CardStack::loadFollowUpStack() {
    const std::string stored = world().store().GetString(followUpStackKey);
    // Nothing stored, or a text that is not JSON: the queue stays as configured.
    if (!stored.empty()) fromJsonText(stored, followUpStack);
}

}  // namespace corvel
