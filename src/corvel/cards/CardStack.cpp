#include "corvel/cards/CardStack.hpp"

#include <algorithm>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "corvel/platform/Assert.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/MakeChanges.hpp"
#include "corvel/text/TextReplacementDisplay.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local CardStack* CardStack::instance = nullptr;

namespace {

// A queued card is only taken while its waiting time is below this.
constexpr std::int32_t kMaxWaitingTime = 999;

constexpr const char* kNotInStack = "Card was not found in stack. Card index couln't be saved.";

std::size_t at(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

// The deck's position and queue records as toJsonText writes them (members in declaration
// order), without the JSON tree in between and appended to storage the caller keeps, as they
// are written at every draw. Whole numbers, flags, lists and records only.
void appendJson(std::string& out, std::int32_t number);
void appendJson(std::string& out, bool flag);
template <class T>
void appendJson(std::string& out, const std::vector<T>& list);
template <class T>
requires boost::describe::has_describe_members<T>::value void appendJson(std::string& out,
                                                                         const T& record);

void appendJson(std::string& out, std::int32_t number) {
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

void appendJson(std::string& out, bool flag) {
    out += flag ? "true" : "false";
}

template <class T>
void appendJson(std::string& out, const std::vector<T>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        appendJson(out, list[i]);
    }
    out += ']';
}

template <class T>
requires boost::describe::has_describe_members<T>::value void appendJson(std::string& out,
                                                                         const T& record) {
    using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
    out += '{';
    bool first = true;
    boost::mp11::mp_for_each<Members>([&](auto member) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += member.name;
        out += "\":";
        appendJson(out, record.*member.pointer);
    });
    out += '}';
}

// The record's text in `text`, whose storage is reused.
template <class Record>
const std::string& recordText(std::string& text, const Record& record) {
    text.clear();
    appendJson(text, record);
    return text;
}

std::string templateName(TemplateRef card) {
    return card ? card.root->name : std::string();
}

void appendAll(std::vector<std::string>& terms, const std::vector<std::string>& more) {
    terms.insert(terms.end(), more.begin(), more.end());
}

void appendMainTexts(std::vector<std::string>& terms, const EventScript& card) {
    const EventScript::eventTexts& t = card.textFields;
    appendAll(terms, {t.titleText.textContent, t.questionText.textContent, t.answerLeft.textContent,
                      t.answerRight.textContent});
}

}  // namespace

void CardStack::awake() {
    instance = this;
}

void CardStack::start() {
    getCardAnimator();
    startRoutine(dragFollow());
    TranslatableContent::start();
    loadCounts();
    if (resizeToDeck(cardDrawCount.cnt)) saveDrawCounts();
    if (resizeToDeck(cardBlockCount.cnt)) saveBlockCounts();
    loadGameCard();
    loadFollowUpStack();
}

void CardStack::onDestroy() {
    if (instance == this) instance = nullptr;
}

// ---- positions ----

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
    if (index.groupIndex < 0 || at(index.groupIndex) >= allCards.size()) return false;
    const auto& cards = allCards[at(index.groupIndex)].groupCards;
    return index.cardSubIndex >= 0 && at(index.cardSubIndex) < cards.size();
}

std::int32_t CardStack::countAt(const std::vector<cardCount>& table, const cardIndex& index) const {
    // The tables are shaped like the deck after start-up; a deck changed since reads as 0.
    if (index.groupIndex < 0 || at(index.groupIndex) >= table.size()) return 0;
    const auto& counts = table[at(index.groupIndex)].drawCnt;
    if (index.cardSubIndex < 0 || at(index.cardSubIndex) >= counts.size()) return 0;
    return counts[at(index.cardSubIndex)];
}

// ---- choice of the next card ----

void CardStack::templatesChanged() {
    templatesChanged_ = true;
}

namespace {

// The draw count a card must stay below to be drawn.
std::int32_t drawLimitOf(const EventScript& script) {
    return script.isDrawable ? script.maxDraws : std::numeric_limits<std::int32_t>::min();
}

// The deck's templates are compared with the indexed ones byte for byte.
static_assert(std::has_unique_object_representations_v<TemplateRef>);

bool sameTemplates(const std::vector<TemplateRef>& cards, const TemplateRef* indexed) {
    return cards.empty() ||
           std::memcmp(cards.data(), indexed, cards.size() * sizeof(TemplateRef)) == 0;
}

// One group's row of a count table; a table that does not reach a card reads 0 for it, as
// countAt reads it.
struct CountRow {
    const std::int32_t* counts = nullptr;
    std::size_t size = 0;

    std::int32_t at(std::size_t card) const { return card < size ? counts[card] : 0; }
};

CountRow rowOf(const std::vector<CardStack::cardCount>& table, std::size_t group) {
    if (group >= table.size()) return {};
    const auto& counts = table[group].drawCnt;
    return {counts.data(), counts.size()};
}

}  // namespace

const std::vector<CardStack::IndexedCard>& CardStack::indexedDeck() const {
    bool same = !templatesChanged_ && indexedGroupStarts_.size() == allCards.size() + 1;
    for (std::size_t g = 0; same && g < allCards.size(); ++g) {
        const auto& cards = allCards[g].groupCards;
        same = indexedGroupStarts_[g + 1] - indexedGroupStarts_[g] == cards.size() &&
               sameTemplates(cards, indexedRoots_.data() + indexedGroupStarts_[g]);
    }
    if (same) {
        CORVEL_ASSERT(indexMatchesTemplates(),
                      "a card template was edited without templatesChanged()");
        return indexedCards_;
    }

    templatesChanged_ = false;
    indexedCards_.clear();
    indexedChecks_.clear();
    indexedRoots_.clear();
    indexedGroupStarts_.assign(1, 0);
    conditions_.clear();
    std::unordered_map<const SceneObject*, std::uint32_t> first;
    for (const cardCategory& group : allCards) {
        for (TemplateRef card : group.groupCards) {
            const auto here = static_cast<std::uint32_t>(indexedCards_.size());
            // emplace keeps the earlier position of a template met again.
            IndexedCard entry;
            CardCheck check;
            entry.first = first.emplace(card.root, here).first->second;
            if (const EventScript* script =
                    card ? card.root->GetComponent<EventScript>() : nullptr) {
                entry.hasScript = true;
                entry.conditions = conditions_.add(script->conditions);
                entry.cardPropability = script->cardPropability;
                entry.drawLimit = drawLimitOf(*script);
                entry.isHighPriorityCard = script->isHighPriorityCard;
                if (entry.first == here && !entry.isHighPriorityCard &&
                    conditions_.decidedBySlots(entry.conditions))
                    check = {conditions_.share(entry.conditions), entry.drawLimit,
                             entry.cardPropability};
            }
            indexedCards_.push_back(entry);
            indexedChecks_.push_back(check);
            indexedRoots_.push_back(card);
        }
        indexedGroupStarts_.push_back(indexedCards_.size());
    }
    return indexedCards_;
}

CardStack::cardIndex CardStack::indexedPosition(std::uint32_t flat) const {
    const auto next =
        std::upper_bound(indexedGroupStarts_.begin(), indexedGroupStarts_.end(), flat);
    const auto group = static_cast<std::size_t>(next - indexedGroupStarts_.begin()) - 1;
    return {static_cast<std::int32_t>(group),
            static_cast<std::int32_t>(flat - indexedGroupStarts_[group]), true};
}

bool CardStack::indexMatchesTemplates() const {
    for (std::size_t i = 0; i < indexedCards_.size(); ++i) {
        const IndexedCard& entry = indexedCards_[i];
        const SceneObject* root = indexedRoots_[i].root;
        const EventScript* script = root ? root->GetComponent<EventScript>() : nullptr;
        if (entry.hasScript != (script != nullptr)) return false;
        if (!script) continue;
        if (entry.conditions.end - entry.conditions.begin != script->conditions.size() ||
            entry.cardPropability != script->cardPropability ||
            entry.drawLimit != drawLimitOf(*script) ||
            entry.isHighPriorityCard != script->isHighPriorityCard)
            return false;
    }
    return true;
}

float CardStack::collectCandidates(const Candidates& found) const {
    const std::vector<IndexedCard>& deck = indexedDeck();
    // The amounts the card conditions read and the verdicts of the shared lists, once for the
    // whole rebuild: evaluating conditions changes no value.
    conditions_.load(valueManager::instance);
    // Most candidates are ordinary cards with weights: those two lists get room for every card
    // and are written through pointers, a plain card whether it passes or not, and kept by
    // counting it, so the pass over the deck has no branch on a plain card's outcome and reads
    // back no list's end. Not emptied before: growing them initializes only what they lacked.
    found.ordinary.resize(deck.size());
    found.weights.resize(deck.size());
    found.highPriority.clear();
    found.missing.clear();
    TemplateRef* const ordinary = found.ordinary.data();
    propElement* const weights = found.weights.data();
    const CardCheck* const checks = indexedChecks_.data();
    const TemplateRef* const roots = indexedRoots_.data();
    std::size_t ordinaryCount = 0, weightCount = 0;
    float weightSum = 0;
    for (std::size_t g = 0; g < allCards.size(); ++g) {
        if (!EventScript::AreConditinsForResultMet(allCards[g].subStackCondition)) continue;
        const CountRow draws = rowOf(cardDrawCount.cnt, g);
        const CountRow blocks = rowOf(cardBlockCount.cnt, g);
        const std::size_t start = indexedGroupStarts_[g];
        for (std::size_t i = start; i < indexedGroupStarts_[g + 1]; ++i) {
            const CardCheck check = checks[i];
            const TemplateRef card = roots[i];
            if (check.sharedConditions != CardCheck::longWay) {
                const bool conditionsHold = conditions_.holds(check.sharedConditions);
                const bool unblocked = blocks.at(i - start) < 1;
                const bool belowLimit = draws.at(i - start) < check.drawLimit;
                const bool passes = conditionsHold & unblocked & belowLimit;
                ordinary[ordinaryCount] = card;
                weights[weightCount] = {card, check.cardPropability};
                // The sum never is -0, so adding 0 leaves it as it is: it stays the sum of
                // the candidates' weights in list order, as the chooser adds them.
                weightSum += passes ? check.cardPropability : 0.0f;
                ordinaryCount += passes;
                weightCount += passes;
                continue;
            }
            const IndexedCard& entry = deck[i];
            // An empty entry is never drawn; the duplicate test reports it. Conditions come
            // first, as their evaluation may report misconfigured values.
            if (!card || !conditions_.allMet(entry.conditions)) continue;
            // Counts are looked up by the first occurrence, the position every draw is
            // recorded at.
            const bool own = entry.first == i;
            const cardIndex first = own ? cardIndex{} : indexedPosition(entry.first);
            const auto count = [&](const CountRow& row, const std::vector<cardCount>& table) {
                return own ? row.at(i - start) : countAt(table, first);
            };
            if (count(blocks, cardBlockCount.cnt) >= 1) continue;
            // Without a card there is nothing more to decide by.
            if (entry.hasScript && count(draws, cardDrawCount.cnt) >= entry.drawLimit) continue;
            if (entry.isHighPriorityCard) {
                found.highPriority.push_back(card);
                continue;
            }
            ordinary[ordinaryCount++] = card;
            if (entry.hasScript) {
                weights[weightCount++] = {card, entry.cardPropability};
                weightSum += entry.cardPropability;
            } else {
                // The weighted draw reports and skips it.
                found.missing.push_back(card);
            }
        }
    }
    found.ordinary.resize(ordinaryCount);
    found.weights.resize(weightCount);
    return weightSum;
}

void CardStack::sortForPossibleCards() {
    collectCandidates({availableCards, highPriorityCards, weights_, missing_});
}

template <class By>
auto CardStack::selectNext(const Candidates& found, float weightSum,
                           RandomElementWithPropability& chooser, By& by) const {
    if (followUpCard) return by.certain(followUpCard, E_drawRule::followUp);
    if (!found.highPriority.empty()) return by.uniform(found.highPriority);
    // Also when every ordinary candidate lacked a card: the deck never runs dry.
    if (!found.ordinary.empty()) {
        for (TemplateRef card : found.missing) by.missing(card);
        by.fill(chooser, found.weights, weightSum);
        if (!chooser.elements.empty()) return by.weighted(chooser);
    }
    return by.certain(fallBackCard, fallBackCard ? E_drawRule::fallback : E_drawRule::none);
}

namespace {

void reportMissingCard(TemplateRef card) {
    logError("Missing 'EventScript' on card '" + templateName(card) + "'");
}

// The draw itself: a uniform pick takes the card off the high-priority list.
struct DrawBy {
    Random& random;

    TemplateRef certain(TemplateRef card, CardStack::E_drawRule) const { return card; }
    TemplateRef uniform(std::vector<TemplateRef>& cards) const {
        CORVEL_ASSERT(!cards.empty(), "a uniform draw is made from cards");
        const int count = static_cast<int>(cards.size());
        const std::size_t pick = static_cast<std::size_t>(random.Range(0, count));
        const TemplateRef card = cards[pick];
        cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(pick));
        return card;
    }
    // The weights go to the chooser and its old elements come back, so neither list
    // gives up its storage; their sum was added up as they were found.
    void fill(RandomElementWithPropability& chooser, std::vector<propElement>& weights,
              float sum) const {
        chooser.elements.swap(weights);
        chooser.overallPropability = sum;
    }
    TemplateRef weighted(RandomElementWithPropability& chooser) const {
        return chooser.drawFromOverallPropability();
    }
    void missing(TemplateRef card) const { reportMissingCard(card); }
};

// The chances of the draw, taken from the same rules without drawing.
struct ChancesBy {
    using Rule = CardStack::E_drawRule;

    CardStack::DrawChances certain(TemplateRef card, Rule rule) const {
        if (!card) return {};
        return {rule, {{card, 1.0}}};
    }
    CardStack::DrawChances uniform(const std::vector<TemplateRef>& cards) const {
        CardStack::DrawChances out{Rule::highPriority, {}};
        for (TemplateRef card : cards)
            out.cards.push_back({card, 1.0 / static_cast<double>(cards.size())});
        return out;
    }
    void fill(RandomElementWithPropability& chooser, const std::vector<propElement>& weights,
              float) const {
        chooser.elements = weights;
    }
    CardStack::DrawChances weighted(const RandomElementWithPropability& chooser) const {
        CardStack::DrawChances out{Rule::weighted, {}};
        const std::vector<double> chances = chooser.chances();
        for (std::size_t i = 0; i < chances.size(); ++i)
            out.cards.push_back({chooser.elements[i].go, chances[i]});
        return out;
    }
    // The draw reports it; asking only leaves it out.
    void missing(TemplateRef) const {}
};

}  // namespace

TemplateRef CardStack::randomStandardCard() {
    rndCard.resetElements();
    for (TemplateRef card : availableCards) {
        if (const EventScript* script = card ? card.root->GetComponent<EventScript>() : nullptr)
            rndCard.addElement(card, script->cardPropability);
        else
            reportMissingCard(card);
    }
    return rndCard.getRandomElement();
}

TemplateRef CardStack::chooseNextCard() {
    const Candidates found{availableCards, highPriorityCards, weights_, missing_};
    const float weightSum = collectCandidates(found);
    DrawBy by{world().random()};
    return selectNext(found, weightSum, rndCard, by);
}

CardStack::DrawChances CardStack::nextDrawChances() const {
    std::vector<TemplateRef> ordinary, highPriority, missing;
    std::vector<propElement> weights;
    const Candidates found{ordinary, highPriority, weights, missing};
    const float weightSum = collectCandidates(found);
    RandomElementWithPropability chooser;
    ChancesBy by;
    return selectNext(found, weightSum, chooser, by);
}

TemplateRef CardStack::drawNextCard() {
    const TemplateRef card = chooseNextCard();
    if (card) recordDraw(card);
    return card;
}

void CardStack::recordDraw(TemplateRef card) {
    // One look-up for the three steps that need the position.
    const cardIndex position = getCardIndex(card);
    countDrawAt(position);
    // Saved with the countdown that follows, in the same frame.
    blockAt(card, position);
    decrementBlockCounts();
    lastCardIndex = position;
    saveCardIndex();
}

// ---- counts ----

void CardStack::addDrawCnt(TemplateRef card) {
    countDrawAt(getCardIndex(card));
}

void CardStack::countDrawAt(const cardIndex& position) {
    if (!position.validIndex) {
        logError(kNotInStack);
        return;
    }
    // The deck may have changed since start-up; the save below stores the new shape.
    resizeToDeck(cardDrawCount.cnt);
    std::int32_t& count =
        cardDrawCount.cnt[at(position.groupIndex)].drawCnt[at(position.cardSubIndex)];
    // Stored counts may hold any number; they stop at the end of their range.
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
    saveDrawCounts();
}

void CardStack::addBlockCnt(TemplateRef card) {
    if (blockAt(card, getCardIndex(card))) saveBlockCounts();
}

bool CardStack::blockAt(TemplateRef card, const cardIndex& position) {
    const EventScript* script = card ? card.root->GetComponent<EventScript>() : nullptr;
    if (!script || script->redrawBlockCnt == 0) return false;
    if (!position.validIndex) {
        logError(kNotInStack);
        return false;
    }
    resizeToDeck(cardBlockCount.cnt);
    cardBlockCount.cnt[at(position.groupIndex)].drawCnt[at(position.cardSubIndex)] =
        script->redrawBlockCnt;
    return true;
}

void CardStack::decrementBlockCounts() {
    for (cardCount& group : cardBlockCount.cnt)
        // Written so that a stored count at the lower end of the range cannot overflow.
        for (std::int32_t& count : group.drawCnt) count = count > 0 ? count - 1 : 0;
    saveBlockCounts();
}

std::vector<CardStack::cardCount> CardStack::zeroedCounts() const {
    std::vector<cardCount> table(allCards.size());
    for (std::size_t g = 0; g < allCards.size(); ++g)
        table[g].drawCnt.assign(allCards[g].groupCards.size(), 0);
    return table;
}

bool CardStack::resizeToDeck(std::vector<cardCount>& table) const {
    bool fits = table.size() == allCards.size();
    for (std::size_t g = 0; fits && g < table.size(); ++g)
        fits = table[g].drawCnt.size() == allCards[g].groupCards.size();
    if (fits) return false;

    std::vector<cardCount> resized = zeroedCounts();
    for (std::size_t g = 0; g < std::min(table.size(), resized.size()); ++g) {
        const auto& from = table[g].drawCnt;
        auto& to = resized[g].drawCnt;
        std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
    }
    table = std::move(resized);
    return true;
}

void CardStack::resetCardStack() {
    cardDrawCount.cnt = zeroedCounts();
    cardBlockCount.cnt = zeroedCounts();
    saveDrawCounts();
    saveBlockCounts();
    lastCardIndex.groupIndex = -1;
    lastCardIndex.cardSubIndex = -1;
    saveCardIndex();
}

// ---- follow-up queue ----

void CardStack::decreaseFollowUpStackTime() {
    // Stored queues may hold any numbers; they stop at the ends of their range.
    using Limits = std::numeric_limits<std::int32_t>;
    for (auto& element : followUpStack.followUpStack) {
        if (element.cardDelay > Limits::min()) --element.cardDelay;
        if (element.waitingTime < Limits::max()) ++element.waitingTime;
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
    return allCards[at(position.groupIndex)].groupCards[at(position.cardSubIndex)];
}

void CardStack::addToFollowUpStack(TemplateRef card, int delay) {
    followUpStack.followUpStack.push_back({getCardIndex(card), delay, 0});
    saveFollowUpStack();
}

void CardStack::clearFollowUpStack() {
    followUpStack = {};
    saveFollowUpStack();
}

// ---- authoring checks and terms ----

void CardStack::testForDuplicateCards() {
    int duplicates = 0;
    for (std::size_t i = 0; i < allCards.size(); ++i) {
        const cardCategory& group = allCards[i];
        for (std::size_t m = 0; m < group.groupCards.size(); ++m) {
            const TemplateRef card = group.groupCards[m];
            if (!card) {
                logWarning("Element of 'allCards' (group index: " + std::to_string(i) +
                           ", sub index: " + std::to_string(m) + ") in group '" + group.groupName +
                           "': Blueprint/Scenenode is missing");
                continue;
            }
            for (std::size_t j = 0; j < allCards.size(); ++j) {
                const auto& others = allCards[j].groupCards;
                for (std::size_t k = 0; k < others.size(); ++k) {
                    if ((j == i && k == m) || others[k] != card) continue;
                    logWarning("Duplicate of card '" + templateName(card) + "' in group '" +
                               group.groupName + "' found (group index: " + std::to_string(i) +
                               ", sub index: " + std::to_string(m) + "): in group '" +
                               allCards[j].groupName + "' (group index: " + std::to_string(j) +
                               ", sub index: " + std::to_string(k) + ")");
                    ++duplicates;
                }
            }
        }
    }
    if (duplicates > 0)
        logError(std::to_string(duplicates) +
                 " duplicate cards in 'allCards' found. Counting of cards and load/save of "
                 "actual card could fail.");
    else
        logInfo("No duplicate cards in 'allCards' found.");
}

std::vector<std::string> CardStack::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const cardCategory& group : allCards) {
        for (TemplateRef card : group.groupCards) {
            if (!card) continue;
            if (EventScript* script = card.root->GetComponent<EventScript>())
                appendAll(terms, script->getTranslatableTerms());
            // Only the components on the template's own object, as the card's texts are.
            for (const auto& component : card.root->components())
                if (auto* changes = dynamic_cast<MakeChanges*>(component.get()))
                    appendAll(terms, changes->getTranslatableTerms());
            std::vector<TextReplacementDisplay*> displays;
            card.root->GetComponentsInChildren(displays, true);
            for (TextReplacementDisplay* display : displays)
                if (&display->gameObject() == card.root)
                    appendAll(terms, display->getTranslatableTerms());
        }
    }
    if (fallBackCard)
        if (const EventScript* script = fallBackCard.root->GetComponent<EventScript>())
            appendMainTexts(terms, *script);
    if (const SceneObject* shown = spawnedCard.get())
        if (const EventScript* script = shown->GetComponent<EventScript>())
            appendMainTexts(terms, *script);
    return terms;
}

// ---- store ----

void CardStack::saveDrawCounts() {
    drawCntText_.save(world().store(), drawCntKey, cardDrawCount.cnt);
}

void CardStack::saveBlockCounts() {
    blockCntText_.save(world().store(), blockCntKey, cardBlockCount.cnt);
}

void CardStack::saveCardIndex() {
    world().store().SetString(cardIndexKey, recordText(cardIndexText_, lastCardIndex));
}

void CardStack::saveFollowUpStack() {
    world().store().SetString(followUpStackKey, recordText(followUpStackText_, followUpStack));
}

void CardStack::loadCounts() {
    // Nothing stored, or an entry that can not be read, gives zeroed tables.
    if (!readStored(drawCntKey, cardDrawCount)) cardDrawCount.cnt = zeroedCounts();
    if (!readStored(blockCntKey, cardBlockCount)) cardBlockCount.cnt = zeroedCounts();
}

void CardStack::loadCardIndex() {
    // Nothing stored, or an entry that can not be read: the position stays as it is.
    readStored(cardIndexKey, lastCardIndex);
}

void CardStack::loadFollowUpStack() {
    // Nothing stored, or an entry that can not be read: the queue stays as configured.
    readStored(followUpStackKey, followUpStack);
}

template <class Record>
bool CardStack::readStored(const char* key, Record& record) const {
    const std::string text = world().store().GetString(key);
    if (text.empty()) return false;
    // Read into a copy, so an entry that is read only in part changes nothing.
    Record read = record;
    const Json json = Json::parse(text, nullptr, false);
    ReadContext ctx;
    if (!json.is_discarded()) readJson(json, read, ctx);
    if (json.is_discarded() || ctx.errorCount() > 0) {
        logWarning("Corvel warning (CardStack): the stored entry '" + std::string(key) +
                   "' can not be read; it is reset.");
        return false;
    }
    record = std::move(read);
    return true;
}

}  // namespace corvel
