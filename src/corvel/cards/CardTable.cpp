#include "corvel/cards/CardStack.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>

#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"

// The deck's side of the table: the card on show, the answers and previews routed to it, the
// drag-follow and the fly-out.

namespace corvel {

namespace {

constexpr const char* kScriptMissing = "Event script missing on card";
constexpr const char* kCardPos = "CardPos";
constexpr const char* kCardPosY = "CardPosY";

// Moves v towards 0 by step without passing it.
float towardsZero(float v, float step) {
    return v > 0 ? std::max(v - step, 0.0f) : std::min(v + step, 0.0f);
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

bool gameActive() {
    const GameStateManager* state = GameStateManager::instance;
    return state && state->gamestate == GameStateManager::gameActive;
}

bool gameEnded() {
    const GameStateManager* state = GameStateManager::instance;
    return state && state->gamestate == GameStateManager::gameOver;
}

using Answer = EventScript::E_Answer;

CardStack::E_moveOutDirection flyOutDirection(Answer a) {
    using Out = CardStack::E_moveOutDirection;
    switch (a) {
        case Answer::left:
            return Out::left;
        case Answer::right:
            return Out::right;
        case Answer::up:
            return Out::up;
        case Answer::down:
            return Out::down;
        case Answer::additionalChoice0:
        case Answer::additionalChoice1:
            break;
    }
    return Out::none;
}

}  // namespace

float CardStack::screenWidth() const {
    return static_cast<float>(world().input().screenWidth());
}

EventScript* CardStack::shownScript() const {
    const SceneObject* shown = spawnedCard.get();
    return shown ? shown->GetComponent<EventScript>() : nullptr;
}

EventScript* CardStack::answeringScript() const {
    EventScript* script = shownScript();
    if (!script) logError(kScriptMissing);
    return script;
}

bool CardStack::shownIsFourDirection() const {
    const EventScript* script = shownScript();
    return script && script->swipeType == EventScript::E_SwipeType::FourDirection;
}

SceneObject* CardStack::placeCard(TemplateRef card) {
    if (!card) return nullptr;
    SceneObject& copy = world().instantiate(*card.root, CardParent.get());
    copy.transform.localScale = {1, 1, 1};
    spawnedCard = &copy;
    lastDealFrame_ = world().time().frameCount;
    getCardAnimator();
    actMoveDistance = {};
    emptyTableTried_ = false;
    return &copy;
}

SceneObject* CardStack::spawnCard(TemplateRef card) {
    SceneObject* copy = placeCard(card);
    if (copy) recordDraw(card);
    return copy;
}

void CardStack::newCard() {
    DestroySpawnedCard();
    actMoveDistance = {};
    // The game that ended has reset the deck; a draw now would count in the next game's tables,
    // which deals its own first card.
    if (gameEnded()) return;
    spawnCard(chooseNextCard());
}

void CardStack::loadGameCard() {
    loadCardIndex();
    const auto group = static_cast<std::size_t>(lastCardIndex.groupIndex);
    const bool groupInDeck = lastCardIndex.groupIndex >= 0 && group < allCards.size();
    if (!groupInDeck || !gameActive()) return;
    // The card placed in the scene is replaced before it is played: no card leaves, so the
    // callbacks that act between two cards do not run.
    discardShownCard();
    TemplateRef card;
    if (cardIndexValid(lastCardIndex))
        card = allCards[group].groupCards[static_cast<std::size_t>(lastCardIndex.cardSubIndex)];
    // An emptied deck entry resumes as the fallback card too.
    placeCard(card ? card : fallBackCard);
}

void CardStack::DestroySpawnedCard() {
    // Only a card that leaves runs the callbacks: the first deal of a reign has an empty table,
    // and a dictionary input field would write its empty text then and stop listening.
    if (spawnedCard) OnCardDestroy.call();
    discardShownCard();
}

void CardStack::discardShownCard() {
    if (SceneObject* shown = spawnedCard.get()) world().destroy(*shown);
    spawnedCard = nullptr;
    anim = nullptr;
}

void CardStack::getCardAnimator() {
    if (const SceneObject* shown = spawnedCard.get()) anim = shown->GetComponent<Animator>();
}

void CardStack::setCardMoveEnable(bool enable) {
    cardMoveEnabled = enable;
}

// ---- answers and previews ----

bool CardStack::accepts(Answer a) const {
    // A card without a component has no up and down.
    return acceptsInput() && (!EventScript::isUpOrDown(a) || shownIsFourDirection());
}

void CardStack::carryOutAnswer(E_moveOutDirection direction,
                               const std::function<bool(EventScript&)>& execute) {
    if (answering_) {
        // A hook of the answer answered again: the card's result would be applied twice.
        logWarning("Corvel warning (CardStack): '" + gameObject().path() +
                   "' was given an answer while an answer is being carried out; it is ignored.");
        return;
    }
    answering_ = true;
    EventScript* script = answeringScript();
    const bool leaves = script ? execute(*script) : direction != E_moveOutDirection::none;
    onCardSwipe.Invoke();
    if (leaves) nextCard(direction);
    answering_ = false;
}

void CardStack::answer(Answer a) {
    if (!accepts(a)) return;
    carryOutAnswer(flyOutDirection(a), [a](EventScript& card) {
        card.answer(a);
        return true;
    });
}

void CardStack::previewAnswer(Answer a) {
    if (!accepts(a)) return;
    if (EventScript* script = answeringScript()) script->previewAnswer(a);
}

void CardStack::leftSwipe() {
    answer(Answer::left);
}

void CardStack::rightSwipe() {
    answer(Answer::right);
}

void CardStack::upSwipe() {
    answer(Answer::up);
}

void CardStack::downSwipe() {
    answer(Answer::down);
}

void CardStack::additionalChoices(int choiceNr) {
    if (!acceptsInput()) return;
    carryOutAnswer(E_moveOutDirection::none, [choiceNr](EventScript& card) {
        return card.ExecuteAddtionalChoices(choiceNr);
    });
}

void CardStack::leftSwipePreview() {
    previewAnswer(Answer::left);
}

void CardStack::rightSwipePreview() {
    previewAnswer(Answer::right);
}

void CardStack::upSwipePreview() {
    previewAnswer(Answer::up);
}

void CardStack::downSwipePreview() {
    previewAnswer(Answer::down);
}

void CardStack::additionalChoicesPreview(int choiceNr) {
    if (!acceptsInput()) return;
    if (EventScript* script = answeringScript()) script->PreviewAddtionalChoices(choiceNr);
}

void CardStack::resetSwipePreview() {
    // The detector resets right after an answer, while the card already flies out: the
    // previews of that answer must not outlive it. A table left empty by the answer that
    // ended the game has no preview to clear.
    if (!cardMoveEnabled || !spawnedCard) return;
    if (EventScript* script = answeringScript()) script->onSwipePreviewReset();
}

// ---- motion ----

void CardStack::nextCard() {
    nextCard(E_moveOutDirection::none);
}

void CardStack::nextCard(E_moveOutDirection direction) {
    // One fly-out at a time: the card leaves once and the deck draws once.
    if (!cardMoveEnabled || flyingOut_) return;
    flyingOut_ = true;
    startRoutine(flyOut(direction));
}

Routine CardStack::flyOut(E_moveOutDirection direction) {
    Ref<EventScript> script = shownScript();
    moveBackEnabled = false;
    for (;;) {
        // Without an animator the card cannot move, so it leaves the table at once.
        Animator* animator = anim.get();
        if (!animator || std::hypot(actMoveDistance.x, actMoveDistance.y) > moveOutMax) {
            // One card a frame: a card without an animator that answers itself as it spawns
            // would otherwise have the deck deal without end inside one frame.
            if (lastDealFrame_ == world().time().frameCount) {
                co_await nextFrame();
                continue;
            }
            // Still flying while the card is replaced, so the destroy callbacks cannot answer.
            newCard();
            flyingOut_ = false;
            moveBackEnabled = true;
            co_return;
        }
        const float step = moveOutSpeed * world().time().deltaTime * screenWidth();
        const float t = std::clamp(step, 0.0f, 1.0f);
        Vector2& d = actMoveDistance;
        switch (direction) {
            case E_moveOutDirection::none:
                d.x += d.x > 0 ? step : -step;
                break;
            case E_moveOutDirection::left:
                d.x -= step;
                d.y = lerp(d.y, 0, t);
                break;
            case E_moveOutDirection::right:
                d.x += step;
                d.y = lerp(d.y, 0, t);
                break;
            case E_moveOutDirection::up:
                d.y += step;
                d.x = lerp(d.x, 0, t);
                break;
            case E_moveOutDirection::down:
                d.y -= step;
                d.x = lerp(d.x, 0, t);
                break;
        }
        animator->SetFloat(kCardPos, d.x);
        if (const EventScript* found = script.get()) {
            if (found->swipeType == EventScript::E_SwipeType::FourDirection)
                animator->SetFloat(kCardPosY, d.y);
        } else {
            script = shownScript();
        }
        moveBackEnabled = false;
        co_await nextFrame();
    }
}

Routine CardStack::dragFollow() {
    co_await nextFrame();
    for (;;) {
        // A table left empty gets its first card once a game runs.
        if (!spawnedCard && !flyingOut_ && !emptyTableTried_ && gameActive()) {
            emptyTableTried_ = true;
            newCard();
        }
        Animator* animator = anim.get();
        if (animator && moveBackEnabled) {
            const Swipe* detector = swipe.get();
            const Vector2 v =
                detector && cardMoveEnabled ? detector->getScaledSwipeVector() : Vector2{};
            moveCardDistance = v;
            Vector2& d = actMoveDistance;
            if (detector && (detector->pressed || detector->idleConfig.idleActive)) {
                d = v;
            } else if (std::fabs(d.x) <= std::fabs(v.x) + 0.1f) {
                d = v;
            } else {
                const float step = moveBackSpeed * world().time().deltaTime * screenWidth();
                d.x = towardsZero(d.x, step);
                d.y = towardsZero(d.y, step);
            }
            animator->SetFloat(kCardPos, d.x);
            if (shownIsFourDirection()) animator->SetFloat(kCardPosY, d.y);
        }
        co_await nextFrame();
    }
}

}  // namespace corvel
