#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/cards/RandomElementWithPropability.hpp"
#include "corvel/cards/Swipe.hpp"
#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/values/CompiledConditions.hpp"

namespace corvel {

// The deck: the card templates in groups, the choice of the next card, the per-position draw
// and block counts, the position of the card on show and the queue of delayed follow-up
// cards. Counts, position and queue live in the plain store ("drawCnt", "blockCnt", "Cind",
// "followUpStack") so a game can be left and resumed. It also puts the chosen card on the
// table, routes the detector's answers and previews to it, moves it with the drag through the
// card's animator ("CardPos", "CardPosY") and flies it out after an answer.
class CardStack : public TranslatableContent {
public:
    static thread_local CardStack* instance;

    enum class E_moveOutDirection { none = 0, left = 1, right = 2, up = 3, down = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(E_moveOutDirection, none, left, right, up, down)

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

    // The counts of one group, one entry per card.
    struct cardCount {
        std::vector<std::int32_t> drawCnt;

        BOOST_DESCRIBE_CLASS(cardCount, (), (drawCnt), (), ())
    };

    // Both count tables have the shape of allCards; counts belong to positions.
    struct drawCnts {
        std::vector<cardCount> cnt;

        BOOST_DESCRIBE_CLASS(drawCnts, (), (cnt), (), ())
    };

    struct blockCount {
        std::vector<cardCount> cnt;

        BOOST_DESCRIBE_CLASS(blockCount, (), (cnt), (), ())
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

    // The rule that gives the next card, in order of precedence; none without any card.
    enum class E_drawRule { followUp, highPriority, weighted, fallback, none };
    BOOST_DESCRIBE_NESTED_ENUM(E_drawRule, followUp, highPriority, weighted, fallback, none)

    // A card the next draw may give, and its chance from 0 to 1.
    struct DrawChance {
        TemplateRef card;
        double chance = 0;
    };
    // Every card the next draw may give, in deck order, and the rule that gives them.
    struct DrawChances {
        E_drawRule rule = E_drawRule::none;
        std::vector<DrawChance> cards;
    };

    static constexpr const char* drawCntKey = "drawCnt";
    static constexpr const char* blockCntKey = "blockCnt";
    static constexpr const char* cardIndexKey = "Cind";
    static constexpr const char* followUpStackKey = "followUpStack";

    std::vector<cardCategory> allCards;
    drawCnts cardDrawCount;
    blockCount cardBlockCount;
    // The ordinary candidates, rebuilt before each draw, in deck order.
    std::vector<TemplateRef> availableCards;
    // The card that must come next; every executed answer sets it.
    TemplateRef followUpCard;
    // The high-priority candidates, rebuilt alike.
    std::vector<TemplateRef> highPriorityCards;
    Ref<SceneObject> spawnedCard;
    // Shown when no other card may be drawn.
    TemplateRef fallBackCard;
    // The weighted chooser of the ordinary candidates; refilled at each draw.
    RandomElementWithPropability rndCard;
    // The position of the card on show; (-1, -1) after a game over.
    cardIndex lastCardIndex;
    C_WrapFollowUpStack followUpStack;

    Ref<Swipe> swipe;
    // False ignores answers, previews and the drag; the card rests at zero displacement.
    bool cardMoveEnabled = true;
    // Motion units per second per pixel of screen width.
    float moveBackSpeed = 0.05f;
    float moveOutSpeed = 0.05f;
    // The last drag vector read.
    Vector2 moveCardDistance;
    Vector2 oldMoveCardDistance;
    // The card's displacement, written to its animator.
    Vector2 actMoveDistance;
    // False while a fly-out moves the card; the drag then leaves it alone.
    bool moveBackEnabled = true;
    Ref<SceneObject> CardParent;
    // The displacement length beyond which the card has left the table.
    float moveOutMax = 20;
    // After every answer, before the fly-out.
    mEvent onCardSwipe;
    // Code-level callbacks, run before the card on show is destroyed.
    OwnedListeners<> OnCardDestroy;

    // The first position of the template, groups and cards in order; (0, 0, not valid) when
    // it is in no group.
    cardIndex getCardIndex(TemplateRef card) const;
    // Whether the position lies inside allCards; validIndex is not looked at.
    bool cardIndexValid(const cardIndex& index) const;

    // Rebuilds availableCards and highPriorityCards from the groups whose conditions hold.
    void sortForPossibleCards();
    // Card templates are definitions: the deck reads the settings of its cards (conditions,
    // weight, draw limit, drawability, priority) once, and again when allCards changes. Code
    // that edits a template of the deck after that, as a test or a tool may, calls this so that
    // the next draw reads them again.
    void templatesChanged();
    // The weighted choice among availableCards; templates without a card are left out.
    TemplateRef randomStandardCard();
    // The next card after rebuilding the candidates: the follow-up card, else a high-priority
    // card, else a weighted ordinary card, else the fallback card. Nothing is recorded.
    TemplateRef chooseNextCard();
    // chooseNextCard, with the draw of the chosen card recorded; empty (and nothing recorded)
    // only when there is no card at all.
    TemplateRef drawNextCard();
    // The chances of the draw the deck would make now, by the rebuild and precedence
    // drawNextCard uses: nothing is drawn, recorded, stored or logged and no random number is
    // used, so asking changes nothing. The chances sum to 1; without any card there are none.
    DrawChances nextDrawChances() const;
    // The bookkeeping of one draw: draw count, block count, block countdown, stored position.
    void recordDraw(TemplateRef card);

    void addDrawCnt(TemplateRef card);
    void addBlockCnt(TemplateRef card);
    // Every block count one draw closer to 0.
    void decrementBlockCounts();
    void saveCardIndex();

    // One answer has passed: every queued card comes one answer closer.
    void decreaseFollowUpStackTime();
    // Takes the due card queued last (on equal waiting times the earlier one) off the queue;
    // an empty reference when none is due or its position is outside the deck.
    TemplateRef getNextFollowUpCard();
    // Queues the card's position; a card in no group comes back as the first card of the
    // first group.
    void addToFollowUpStack(TemplateRef card, int delay);
    void clearFollowUpStack();

    // Game over: zero counts and no card on show, all stored.
    void resetCardStack();
    // An authoring report of empty entries and of templates that occur more than once.
    void testForDuplicateCards();

    // The texts of every card of the deck, of the fallback card and of the card on show.
    std::vector<std::string> getTranslatableTerms() override;

    // Answers: the card's result, then onCardSwipe, then the fly-out. Answers and previews are
    // ignored while moving is off and while a card flies out, so each card is answered once;
    // an answer given while one is carried out is ignored with a warning; removing the
    // previews is ignored only while moving is off. Up and down reach four-direction cards
    // only. A swipe flies the card out in its direction, a choice without one.
    void answer(EventScript::E_Answer a);
    void previewAnswer(EventScript::E_Answer a);
    // The entry points content names, one answer each; a choice number the card has none for
    // is reported by the card and counted as an answer the card stays for.
    void leftSwipe();
    void rightSwipe();
    void upSwipe();
    void downSwipe();
    void additionalChoices(int choiceNr);
    void leftSwipePreview();
    void rightSwipePreview();
    void upSwipePreview();
    void downSwipePreview();
    void additionalChoicesPreview(int choiceNr);
    void resetSwipePreview();

    // Flies the card out without an answer; the next card follows.
    void nextCard();
    void nextCard(E_moveOutDirection direction);
    // The card on show is destroyed, the next card chosen, recorded and spawned.
    void newCard();
    void setCardMoveEnable(bool enable);
    bool getCardMoveEnabled() const { return cardMoveEnabled; }
    // Puts a copy of the template on the table and records its draw.
    SceneObject* spawnCard(TemplateRef card);
    // Shows the stored card again while a game is running; no draw is recorded.
    void loadGameCard();
    // With a card on show: the OnCardDestroy callbacks, then the card goes; nothing without.
    void DestroySpawnedCard();
    void getCardAnimator();
    Animator* cardAnimator() const { return anim.get(); }
    bool isFlyingOut() const { return flyingOut_; }

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(CardStack, (TranslatableContent),
                         (allCards, cardDrawCount, cardBlockCount, availableCards, followUpCard,
                          highPriorityCards, spawnedCard, fallBackCard, lastCardIndex,
                          followUpStack, sortForPossibleCards, drawNextCard, decrementBlockCounts,
                          saveCardIndex, decreaseFollowUpStackTime, clearFollowUpStack,
                          resetCardStack, testForDuplicateCards, swipe, cardMoveEnabled,
                          moveBackSpeed, moveOutSpeed, moveCardDistance, oldMoveCardDistance,
                          actMoveDistance, moveBackEnabled, CardParent, moveOutMax, onCardSwipe,
                          leftSwipe, rightSwipe, upSwipe, downSwipe, additionalChoices,
                          leftSwipePreview, rightSwipePreview, upSwipePreview, downSwipePreview,
                          additionalChoicesPreview, resetSwipePreview, (void())nextCard, newCard,
                          setCardMoveEnable, loadGameCard, DestroySpawnedCard, getCardAnimator),
                         (), ())

private:
    // One entry of allCards as the candidate rebuild needs it, copied from its card component
    // when the deck is indexed: the card's conditions compiled, its weight, the draw count it
    // must stay below, and where its counts are kept. The template itself is in
    // indexedRoots_ at the same index. Small and flat, so that the rebuild over a large deck
    // reads few cache lines and follows no pointer into the templates.
    struct IndexedCard {
        CompiledConditions::Range conditions;
        float cardPropability = 0;
        // maxDraws, or for a card that is not drawable a limit no count is below.
        std::int32_t drawLimit = 0;
        // The flat index of the template's first occurrence, whose counts it goes by.
        std::uint32_t first = 0;
        bool hasScript = false;
        bool isHighPriorityCard = false;
    };
    // What the rebuild reads of a plain card, kept apart from IndexedCard so that the pass over
    // a large deck reads 12 bytes a card beside its template. A plain card is an ordinary card
    // at its first occurrence whose conditions are decided by the slots: nothing of its check
    // has an effect, so it reads the verdict of its shared conditions and is checked without a
    // branch on the outcome. Any other card is checked the long way from its IndexedCard.
    struct CardCheck {
        static constexpr std::uint32_t longWay = 0xFFFFFFFF;
        // The id of its conditions among the shared lists; longWay for a card that is not
        // plain.
        std::uint32_t sharedConditions = longWay;
        std::int32_t drawLimit = 0;
        float cardPropability = 0;
    };
    // What one rebuild finds, in deck order: the weights are those of the ordinary candidates
    // that have a card, `missing` the ordinary candidates that have none.
    struct Candidates {
        std::vector<TemplateRef>& ordinary;
        std::vector<TemplateRef>& highPriority;
        std::vector<propElement>& weights;
        std::vector<TemplateRef>& missing;
    };

    // The result (execute on the card's component, true when the card is to leave), onCardSwipe
    // and the fly-out of one answer; an answer given while one is carried out (from one of its
    // hooks) is ignored. A card without the component leaves when the answer has a direction.
    void carryOutAnswer(E_moveOutDirection direction,
                        const std::function<bool(EventScript&)>& execute);
    Routine dragFollow();
    Routine flyOut(E_moveOutDirection direction);
    // The card component of the card on show; none without a card or component.
    EventScript* shownScript() const;
    // shownScript, with an error when there is none.
    EventScript* answeringScript() const;
    // Whether answers and previews reach the card now.
    bool acceptsInput() const { return cardMoveEnabled && !flyingOut_; }
    // acceptsInput, for up and down also whether the card on show has them.
    bool accepts(EventScript::E_Answer a) const;
    bool shownIsFourDirection() const;
    // Copies the template under CardParent with zero displacement; nothing is recorded.
    SceneObject* placeCard(TemplateRef card);
    // Destroys the card on show without the callbacks.
    void discardShownCard();
    float screenWidth() const;

    Ref<Animator> anim;
    bool flyingOut_ = false;
    bool answering_ = false;
    // The frame the card on show was placed in; at most one card is dealt a frame.
    std::int64_t lastDealFrame_ = -1;
    // An empty table got no card from the deck; tried again once a card was shown.
    bool emptyTableTried_ = false;
    // What indexedDeck() returns, the cards' checks, the templates of the deck it was made for
    // in flat order, and where each group starts in them (one more entry: where the last one
    // ends). A cache, so mutable: the const questions about the next draw index the deck too.
    mutable std::vector<IndexedCard> indexedCards_;
    mutable std::vector<CardCheck> indexedChecks_;
    mutable std::vector<TemplateRef> indexedRoots_;
    mutable std::vector<std::size_t> indexedGroupStarts_;
    // The compiled conditions of indexedCards_.
    mutable CompiledConditions conditions_;
    // Set by templatesChanged: the next rebuild indexes the deck again.
    mutable bool templatesChanged_ = false;
    // What the last rebuild found beside availableCards and highPriorityCards; kept, as every
    // draw refills them, so that a draw allocates nothing once they have grown.
    std::vector<propElement> weights_;
    std::vector<TemplateRef> missing_;
    // The stored text of a count table ({"cnt":[{"drawCnt":[0,2,1]},...]}, the record's JSON
    // text), kept in the store as a string this owns and changed there only where the table
    // changed: the text has an entry per card, while a draw changes one draw count and the few
    // running block counts. The store's backend gets those edits, not the whole text. The counts
    // the text shows are kept beside it and compared with the table at each save, so a table
    // changed in any way (reset, reshaped, loaded, edited) still gets its exact text; a string
    // the store no longer holds as this last handed it over (set otherwise, deleted, wiped) is
    // written whole.
    class CountTableText : public StringOwner {
    public:
        void save(PrefsStore& store, const std::string& key, const std::vector<cardCount>& table);

    private:
        bool sameShape(const std::vector<cardCount>& table) const;
        void rewrite(std::string& text, const std::vector<cardCount>& table);
        // The count at a flat index (groups in order, cards in order) becomes `count`.
        void replace(std::string& text, std::size_t flat, std::int32_t count);

        // Whether this has written the text the store holds.
        bool written_ = false;
        // Flat, one entry per card: the count the text shows and where its digits start.
        std::vector<std::int32_t> shown_;
        std::vector<std::size_t> digitsAt_;
        std::vector<std::size_t> rowSizes_;
        // The edits of one save.
        std::vector<TextEdit> edits_;
    };

    // The stored texts, written into the same storage at every save.
    CountTableText drawCntText_, blockCntText_;
    std::string cardIndexText_, followUpStackText_;

    // Zero counts for every card of allCards.
    std::vector<cardCount> zeroedCounts() const;
    // Reshapes a table to allCards, keeping the counts of positions that exist in both;
    // true when it had to change.
    bool resizeToDeck(std::vector<cardCount>& table) const;
    // addDrawCnt for the card's position.
    void countDrawAt(const cardIndex& position);
    // addBlockCnt for the card's position, without the save; true when a count was set.
    bool blockAt(TemplateRef card, const cardIndex& position);
    // The candidates of allCards in deck order, each list emptied first, from the indexed deck;
    // returns the sum of the weights, added in list order as the chooser adds them.
    float collectCandidates(const Candidates& found) const;
    // The precedence of the next card over rebuilt candidates, written once for the draw and
    // for its chances: `by` says what a certain card, a uniform pick among the high-priority
    // cards and a weighted pick from the chooser give, and how a candidate without a card is
    // reported. The chooser is filled from `found` (weights summing to `weightSum`) only when
    // the weighted pick is made.
    template <class By>
    auto selectNext(const Candidates& found, float weightSum, RandomElementWithPropability& chooser,
                    By& by) const;
    // allCards with its groups flattened in order and its cards' settings copied; indexed
    // again only when allCards differs from the deck it was indexed for or templatesChanged
    // was called, as the rebuild looks at every card of the deck.
    const std::vector<IndexedCard>& indexedDeck() const;
    // The position of the card at a flat index of the indexed deck.
    cardIndex indexedPosition(std::uint32_t flat) const;
    // Whether every entry still holds what its template holds; for the debug check that
    // templates were not edited behind the deck's back.
    bool indexMatchesTemplates() const;
    std::int32_t countAt(const std::vector<cardCount>& table, const cardIndex& index) const;

    // The record stored under the key; false when nothing is stored and, with a warning
    // naming the key, when the entry is not JSON or not of the record's shape (the record is
    // then unchanged).
    template <class Record>
    bool readStored(const char* key, Record& record) const;
    void saveDrawCounts();
    void saveBlockCounts();
    void loadCounts();
    void loadCardIndex();
    void saveFollowUpStack();
    void loadFollowUpStack();
};

}  // namespace corvel
