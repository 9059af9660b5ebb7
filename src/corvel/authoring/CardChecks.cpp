// The checks of the deck: sections
//   ---- amounts a condition allows ----
//   ---- never drawn cards and fallback cards ----
//   ---- follow-up loops ----
//   ---- answers ----

#include <algorithm>
#include <limits>
#include <optional>

#include "corvel/authoring/DeepChecks.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/NumberText.hpp"

namespace corvel {

namespace {

using Condition = EventScript::condition;
using Type = EventScript::E_ConditionType;
using Severity = Finding::Severity;

// Quotes a name from the content for a message, so an empty name still shows as ''.
std::string inQuotes(const std::string& name) {
    return "'" + name + "'";
}

std::string valueText(valueDefinitions::values v) {
    return inQuotes(std::string(valueName(v)));
}

// ---- amounts a condition allows ----

// The amounts a value may have, both ends included; empty when lo > hi.
struct Range {
    // Without limits a range is open at both ends, so narrowing it by a condition gives just that
    // condition's bounds.
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    // A single amount, such as 5 to 5, is not empty.
    bool empty() const { return lo > hi; }
};

// Each value's amounts, from its limits narrowed by conditions. Types the scene has no value
// of are left open: their conditions are another check's finding.
class Amounts {
public:
    explicit Amounts(const ContentFacts& facts) : facts_(facts) {}

    // Gives the range of a value by reference, so callers narrow it in place. The first request
    // fills it from the limits in the scene and later ones see what is left after narrowing; a
    // value the scene lacks starts open. References stay valid while other values are added, as
    // map nodes do not move.
    Range& of(valueDefinitions::values v) {
        auto [it, added] = ranges_.try_emplace(v);
        if (added) {
            const auto value = facts_.values.find(v);
            if (value != facts_.values.end())
                it->second = {value->second->limits.min, value->second->limits.max};
        }
        return it->second;
    }
    bool known(valueDefinitions::values v) const { return facts_.values.count(v) > 0; }

private:
    // Held by reference, so the facts must outlive this object. A copy shares the facts but has
    // ranges of its own, which the checks below use to try conditions without keeping the effect.
    const ContentFacts& facts_;
    std::map<valueDefinitions::values, Range> ranges_;
};

// Why a condition can never hold after those before it narrowed `amounts`; none when it can.
std::optional<std::string> whyNever(const Condition& c, Amounts& amounts,
                                    const ContentFacts& facts) {
    switch (c.type) {
        case Type::standard: {
            if (!amounts.known(c.value)) return std::nullopt;
            Range& r = amounts.of(c.value);
            // Kept for the message, which names the amounts that were possible before this
            // condition.
            const Range was = r;
            // Intersects the two ranges. With 50 to 80 left from earlier conditions, one that asks
            // for 90 to 100 gives 90 to 80, which is empty; one that asks for 70 to 100 leaves 70
            // to 80 for the conditions after it.
            r = {std::max(r.lo, c.valueMin), std::min(r.hi, c.valueMax)};
            if (!r.empty()) return std::nullopt;
            return "it needs " + valueText(c.value) + " from " + floatText(c.valueMin) + " to " +
                   floatText(c.valueMax) + ", but it can only be from " + floatText(was.lo) +
                   " to " + floatText(was.hi);
        }
        // A comparison is judged from the ends of both ranges and narrows neither of them. It is
        // reported only if no pair of amounts can satisfy it, so ranges that overlap pass.
        case Type::compareValues: {
            if (!amounts.known(c.value) || !amounts.known(c.rValue)) return std::nullopt;
            const Range l = amounts.of(c.value);
            const Range r = amounts.of(c.rValue);
            using Compare = EventScript::E_ConditionCompareType;
            bool never = false;
            switch (c.compareType) {
                case Compare::greaterThan:
                    // Touching ends decide between strict and inclusive: with 0 to 10 on the left
                    // and 10 to 20 on the right, "greater than" can never hold, while "greater
                    // than or equal" still can at 10.
                    never = l.hi <= r.lo;
                    break;
                case Compare::greaterThanOrEqual:
                    never = l.hi < r.lo;
                    break;
                case Compare::equals:
                    never = l.hi < r.lo || r.hi < l.lo;
                    break;
                // Amounts within a half of each other may round to the same whole number.
                case Compare::equalsAsInt:
                    // With 0 to 10 on the left, a right side starting at 10.4 may still match,
                    // since 10.5 is not below 10.4; one starting at 11 never does.
                    never = l.hi + 0.5f < r.lo || r.hi + 0.5f < l.lo;
                    break;
                case Compare::lessThan:
                    never = l.lo >= r.hi;
                    break;
                case Compare::lessThanOrEqual:
                    never = l.lo > r.hi;
                    break;
            }
            if (!never) return std::nullopt;
            return "it compares " + valueText(c.value) + " (" + floatText(l.lo) + " to " +
                   floatText(l.hi) + ") with " + valueText(c.rValue) + " (" + floatText(r.lo) +
                   " to " + floatText(r.hi) + ") in a way that never holds";
        }
        case Type::items: {
            // The reference may be empty; then the item counts as not given and its name shows as
            // an empty pair of quotes.
            const InventoryItem* item = c.item.get();
            // An item counts as given if some change hands it out or if a hook names it as an
            // argument, since the hook's method may hand it out. This keeps the check from
            // reporting an item that is only reachable through a hook.
            const bool given = item && (facts.story.itemsGiven.count(item->name) > 0 ||
                                        facts.story.hookAssets.count(item->name) > 0);
            // Held amounts: none unless some content gives the item.
            const double most = given ? std::numeric_limits<double>::infinity() : 0;
            // Widened to double so that it compares directly with the infinite amount above.
            const double n = c.itemCmpValue;
            using Compare = EventScript::E_ItemCompareType;
            bool never = false;
            switch (c.itemCompareType) {
                case Compare::greaterThan:
                    // For an item nobody gives, "more than 0" fails as 0 <= 0, while "more than
                    // -1" holds with none held.
                    never = most <= n;
                    break;
                case Compare::equals:
                    // Equal to 0 can hold even for an item that is never given; a negative amount
                    // cannot hold for any item.
                    never = n < 0 || n > most;
                    break;
                case Compare::lessThan:
                    never = n <= 0;
                    break;
            }
            if (!never) return std::nullopt;
            // With a negative amount the number itself is the reason, so the second message is
            // used even if the item is not given.
            if (!given && n >= 0)
                return "it needs the item " + inQuotes(item ? item->name : "") +
                       ", which no content gives";
            return "no amount of an item compares so with " + std::to_string(c.itemCmpValue);
        }
        case Type::dictionaryEquals: {
            // An absent entry reads as "", which an empty comparer matches.
            if (c.gamedictionary_comparer.empty()) return std::nullopt;
            // The entry passes if some content writes exactly this text, or if its text is open,
            // as for a key bound to an input field. A key that is only read has no values and is
            // reported.
            const auto key = facts.story.dictionary.find(c.gamedictionary_key);
            if (key != facts.story.dictionary.end() &&
                (key->second.anyValue || key->second.values.count(c.gamedictionary_comparer)))
                return std::nullopt;
            return "it needs the dictionary entry " + inQuotes(c.gamedictionary_key) + " to be " +
                   inQuotes(c.gamedictionary_comparer) + ", which no content sets";
        }
    }
    // A condition of a type without a case above is taken as one that can hold.
    return std::nullopt;
}

// The first condition of the list that can never hold, after `amounts` (narrowed on).
struct Never {
    // Position in the list that was searched, used to point the finding at that very condition.
    std::size_t index = 0;
    std::string reason;
};
// Order matters: each condition is tested against what the ones before it left, and those effects
// stay in the caller's amounts. After a result the rest of the list has not been applied; after
// none, the amounts reflect the whole list and can be carried on to another one.
std::optional<Never> firstNever(const std::vector<Condition>& list, Amounts& amounts,
                                const ContentFacts& facts) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto why = whyNever(list[i], amounts, facts)) return Never{i, std::move(*why)};
    return std::nullopt;
}

// Builds the path of a list entry, such as ".conditions[2]".
std::string at(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

std::string cardName(const EventScript& card) {
    return inQuotes(card.gameObject().name);
}

// Compares the script component, since a deck refers to its fallback card by template root. The
// null test comes first because root is only followed for a set reference.
bool isFallback(const ContentFacts& facts, const EventScript* card) {
    return std::any_of(facts.decks.begin(), facts.decks.end(), [card](const CardStack* deck) {
        return deck->fallBackCard && deck->fallBackCard.root->GetComponent<EventScript>() == card;
    });
}

}  // namespace

// ---- never drawn cards and fallback cards ----

void checkNeverDrawnCards(const ContentFacts& facts, const ContentPlace& place,
                          std::vector<Finding>& out) {
    // Each group once, at the deck.
    std::map<const CardStack::cardCategory*, bool> groupNever;
    // This pass has to finish before the cards are looked at, as they read groupNever for the
    // groups they are in.
    for (const CardStack* deck : facts.decks) {
        for (std::size_t g = 0; g < deck->allCards.size(); ++g) {
            const CardStack::cardCategory& group = deck->allCards[g];
            // Fresh for each group: conditions of one group must not narrow the amounts of the
            // next.
            Amounts amounts(facts);
            const std::optional<Never> never = firstNever(group.subStackCondition, amounts, facts);
            // Keyed by the address of the group inside its deck, the same address that gatherCards
            // stored in the card's groups, so the decks must not change in between.
            groupNever[&group] = never.has_value();
            if (!never) continue;
            out.push_back(findingAt(
                Severity::warning, "never-drawn",
                place.of(*deck, at(at(".allCards", g) + ".subStackCondition", never->index)),
                "no card of the group " + inQuotes(group.groupName) +
                    " can ever be drawn: a condition of the group never holds, as " + never->reason,
                "correct the condition, or remove it"));
        }
    }
    for (const ContentFacts::Card& card : facts.cards) {
        const EventScript& s = *card.script;
        // Follow-ups are shown whatever their conditions; cards in no group are another check's.
        if (card.followUpTarget || card.groups.empty() || isFallback(facts, card.script)) continue;
        // Files a finding on a field of this card. Each caller but the last one then moves on to
        // the next card, so a card gets at most one finding here, for the first obstacle met.
        const auto report = [&](const std::string& field, const std::string& why,
                                const std::string& hint) {
            out.push_back(findingAt(Severity::warning, "never-drawn", place.of(s, field),
                                    "the card " + cardName(s) + " can never be drawn: " + why,
                                    hint));
        };
        // Cards that a follow-up leads to were skipped above, which is why the message may say
        // that no card leads to this one.
        if (!s.isDrawable) {
            report(".isDrawable", "it is not drawable and no card leads to it",
                   "make it drawable, or the follow-up card of an answer");
            continue;
        }
        if (s.maxDraws <= 0) {
            report(".maxDraws", "it may be drawn " + std::to_string(s.maxDraws) + " times",
                   "give \"maxDraws\" a positive number");
            continue;
        }
        // Written as a negated "greater than" so that a weight that is not a number is caught as
        // well. High priority cards are excused from having a weight.
        if (!s.isHighPriorityCard && !(s.cardPropability > 0)) {
            report(".cardPropability", "its weight is " + floatText(s.cardPropability),
                   "give \"cardPropability\" a positive weight");
            continue;
        }
        // Narrowed by the card's own conditions first and then, if those can hold, used as the
        // starting point for its groups.
        Amounts amounts(facts);
        if (const std::optional<Never> never = firstNever(s.conditions, amounts, facts)) {
            report(at(".conditions", never->index), "a condition never holds, as " + never->reason,
                   "correct the condition, or give what it needs in some answer");
            continue;
        }
        // A card in several groups is drawn through any of them.
        const bool anyGroup = std::any_of(
            card.groups.begin(), card.groups.end(), [&](const CardStack::cardCategory* g) {
                // A copy for each group, so that what one group asks does not count against the
                // next. A card that needs 60 to 100 in a group that needs 0 to 50 ends at 60 to
                // 50, which is empty, and cannot be drawn through that group.
                Amounts within = amounts;
                return !groupNever[g] && !firstNever(g->subStackCondition, within, facts);
            });
        if (!anyGroup)
            report(".conditions", "its own conditions and those of its group never hold together",
                   "correct the conditions of the card or of its group");
    }
}

// Looks at the fallback card of each deck: a missing one is an error, one with conditions only a
// warning, as it is shown regardless of them.
void checkFallbackCards(const ContentFacts& facts, const ContentPlace& place,
                        std::vector<Finding>& out) {
    for (const CardStack* deck : facts.decks) {
        if (!deck->fallBackCard) {
            out.push_back(findingAt(
                Severity::error, "missing-fallback", place.of(*deck, ".fallBackCard"),
                "the deck has no fallback card, so when no other card may be drawn none is shown",
                "name a card without conditions in \"fallBackCard\""));
            continue;
        }
        const EventScript* card = deck->fallBackCard.root->GetComponent<EventScript>();
        // A template without an EventScript has no conditions to look at and is passed over.
        if (!card || card->conditions.empty()) continue;
        out.push_back(findingAt(
            Severity::warning, "conditioned-fallback", place.of(*card, ".conditions"),
            "the fallback card " + cardName(*card) +
                " has conditions, but it is shown whenever no other card may be drawn, whatever "
                "they say",
            "remove its conditions, or make a card without conditions the fallback"));
    }
}

// ---- follow-up loops ----

void checkFollowUpLoops(const ContentFacts& facts, const ContentPlace& place,
                        std::vector<Finding>& out) {
    // A card is left when one of its answers may execute a group without a follow-up, or one
    // whose follow-up is left; the rest only lead on into each other.
    const std::size_t n = facts.cards.size();
    // The follow-up links reversed: entry j lists the cards with an answer that leads to card j,
    // once per group that does. The search below runs backwards along them, from the cards that
    // can be left to those that reach them.
    std::vector<std::vector<std::size_t>> leadsHere(n);
    std::vector<bool> left(n, false);
    std::vector<std::size_t> queue;
    for (std::size_t i = 0; i < n; ++i) {
        const EventScript& s = *facts.cards[i].script;
        // Only the answers the card's swipe type offers count; a way out through a direction the
        // player cannot swipe is none.
        for (const auto& [answer, name] : answersOf(s)) {
            const auto groups = groupsOf(*answer);
            // An answer that executes no group, such as a random one with an empty list, has no
            // follow-up either, so it leaves.
            if (groups.empty()) left[i] = true;
            for (const EventScript::modifierGroup* g : groups) {
                const EventScript* next =
                    g->followUpCard ? g->followUpCard.root->GetComponent<EventScript>() : nullptr;
                if (!next)
                    left[i] = true;
                else
                    leadsHere[facts.cardIndex.at(next)].push_back(i);
            }
        }
        if (left[i]) queue.push_back(i);
    }
    // Spreads "can be left" backwards. If A leads only to B, B only to C, and C has an answer
    // without a follow-up, C starts in the queue, then marks B, which marks A. If A and B lead
    // only to each other, neither is reached and both stay unmarked.
    while (!queue.empty()) {
        const std::size_t i = queue.back();
        queue.pop_back();
        for (const std::size_t from : leadsHere[i]) {
            // A card enters the queue once at most, which is what ends the search when follow-ups
            // run in circles.
            if (left[from]) continue;
            left[from] = true;
            queue.push_back(from);
        }
    }
    // Each card left unmarked gets its own finding, including one that only leads into a loop
    // without being part of it.
    for (std::size_t i = 0; i < n; ++i) {
        if (left[i]) continue;
        const EventScript& s = *facts.cards[i].script;
        // The loop as the first follow-ups run it, from this card until a card comes again.
        std::vector<const EventScript*> path{&s};
        for (;;) {
            // An unmarked card has a follow-up in each group of its answers, so followUps is not
            // empty here. Those follow-ups are unmarked too, or this card would have been marked,
            // so the walk never runs out and has to repeat a card in the end.
            const EventScript* next =
                facts.cards[facts.cardIndex.at(path.back())].followUps.front();
            const bool again = std::find(path.begin(), path.end(), next) != path.end();
            // The repeated card is added before stopping, so the text shows where the loop closes:
            // "A -> B -> A", or "C -> A -> B -> A" when the walk started outside the loop.
            path.push_back(next);
            if (again) break;
        }
        std::string loop;
        for (const EventScript* card : path)
            loop += (loop.empty() ? "" : " -> ") + card->gameObject().name;
        out.push_back(findingAt(
            Severity::error, "follow-up-loop", place.of(s, ".Results"),
            "every answer of the card " + cardName(s) +
                " leads to a follow-up card, and no answer of those leaves them (" + loop +
                "): once shown, these cards come back for ever",
            "give one answer in the loop no follow-up card, or one that leads out of it"));
    }
}

// ---- answers ----

namespace {

// What an answer does, as content wrote it: its result and the direction's own hook.
Json answerJson(const EventScript& card, const EventScript::result& result) {
    const EventScript::resultGroup& r = card.Results;
    // The hook is chosen by the address of the result, so the caller must pass a member of this
    // very card and not a copy. A result other than left, right or up is taken as down, which fits
    // what answersOf returns.
    const mEvent* hook = &result == &r.resultLeft    ? &card.OnSwipeLeft
                         : &result == &r.resultRight ? &card.OnSwipeRight
                         : &result == &r.resultUp    ? &card.OnSwipeUp
                                                     : &card.OnSwipeDown;
    return Json{{"result", writeJson(result)}, {"hook", writeHookCalls(hook->calls)}};
}

// The value changes of a group, then the card's despawn changes, applied to the amounts the
// card may be shown at; the value and limit that ends the reign from all of them, if one does.
struct Ending {
    valueDefinitions::values value{};
    // Tells which of the two limits was passed, and so how the message is worded.
    bool atMax = false;
    float limit = 0;
};

// Follows the whole range of amounts through the changes instead of one amount, and reports an
// ending only if even the most favourable end of the range is past a limit. The amounts are taken
// by value, so each group starts from those the card is shown at.
std::optional<Ending> endsFromEvery(const EventScript& card, const EventScript::modifierGroup& g,
                                    Amounts amounts, const ContentFacts& facts) {
    using Mod = EventScript::E_ModificationType;
    // The order counts, as each change works on what the one before it left, already set back
    // within the limits.
    std::vector<const EventScript::resultModifier*> changes;
    for (const auto& m : g.valueChanges) changes.push_back(&m);
    for (const auto& m : card.changeValueOnCardDespawn) changes.push_back(&m);
    for (const EventScript::resultModifier* m : changes) {
        const auto value = facts.values.find(m->modifier);
        // A change to a value the scene does not have cannot end anything here.
        if (value == facts.values.end()) continue;
        const valueLimits& limits = value->second->limits;
        Range& r = amounts.of(m->modifier);
        switch (m->modificationType) {
            case Mod::add:
                // Both ends move alike: 0 to 20 with -30 added becomes -30 to -10, wholly below a
                // minimum of 0, so the answer ends from any amount. With -15 it becomes -15 to 5,
                // and some amounts survive.
                r = {r.lo + m->valueAdd, r.hi + m->valueAdd};
                break;
            case Mod::set:
                r = {m->valueSet, m->valueSet};
                break;
            case Mod::setRandom:
            case Mod::setRandInt:
                // A set replaces whatever range was there, so the amounts the card was shown at no
                // longer matter for this value.
                r = {m->rndRangeSet.min, m->rndRangeSet.max};
                break;
            case Mod::addRandom:
            case Mod::addRandInt:
                // The lowest amount meets the lowest roll and the highest the highest, so 10 to 20
                // with a roll of -5 to 5 becomes 5 to 25.
                r = {r.lo + m->rndRangeAdd.min, r.hi + m->rndRangeAdd.max};
                break;
        }
        // A value past a limit is set back to it and its hook runs.
        const valueEvents& hooks = value->second->events;
        // Landing exactly on the limit does not count as past it. Without a call in the hook
        // nothing is taken to end, and the range is only set back below.
        if (r.hi < limits.min && !hooks.OnMin.calls.empty())
            return Ending{m->modifier, false, limits.min};
        if (r.lo > limits.max && !hooks.OnMax.calls.empty())
            return Ending{m->modifier, true, limits.max};
        // The next change must start within the limits: -15 to 5 goes on as 0 to 5 when the
        // minimum is 0.
        r = {std::clamp(r.lo, limits.min, limits.max), std::clamp(r.hi, limits.min, limits.max)};
    }
    return std::nullopt;
}

// Cheap parts of an answer that differ whenever the answers do in most games: the full
// comparison is only made where these agree.
bool mayBeSame(const EventScript::result& a, const EventScript::result& b) {
    const auto shape = [](const EventScript::result& r) {
        // Lists are compared by length alone, so different changes of equal number still pass and
        // are told apart by the JSON.
        std::vector<std::size_t> sizes{static_cast<std::size_t>(r.resultType), r.conditions.size(),
                                       r.randomModifiers.size()};
        for (const EventScript::modifierGroup* g :
             {&r.modifiers, &r.modifiersTrue, &r.modifiersFalse}) {
            sizes.push_back(g->valueChanges.size());
            sizes.push_back(g->extras.size());
            // The address of the template root stands for the follow-up card, and a group without
            // one adds its null pointer.
            sizes.push_back(reinterpret_cast<std::size_t>(g->followUpCard.root));
        }
        return sizes;
    };
    return shape(a) == shape(b);
}

// Compares each pair of answers once and stops at the first match, so a card gets one finding even
// if three or four of its answers are alike.
void checkSameAnswers(const EventScript& card, const ContentPlace& place,
                      std::vector<Finding>& out) {
    const auto answers = answersOf(card);
    // The JSON of an untouched result, built once and kept for all cards. Two answers with such a
    // result are not reported, even if their hooks match.
    static const Json nothing = writeJson(EventScript::result{});
    for (std::size_t a = 0; a < answers.size(); ++a) {
        for (std::size_t b = a + 1; b < answers.size(); ++b) {
            if (!mayBeSame(*answers[a].first, *answers[b].first)) continue;
            const Json left = answerJson(card, *answers[a].first);
            if (left != answerJson(card, *answers[b].first) || left["result"] == nothing) continue;
            out.push_back(
                findingAt(Severity::warning, "same-answers",
                          place.of(card, std::string(".Results.") + answers[b].second),
                          "the answers " + std::string(answers[a].second) + " and " +
                              answers[b].second + " of the card " + cardName(card) +
                              " make exactly the same changes, so the choice does not matter",
                          "make one of them do something else"));
            return;
        }
    }
}

}  // namespace

// Runs two separate checks on each card: answers that do the same, and answers that end the reign
// from any amount the card can be shown at.
void checkAnswers(const ContentFacts& facts, const ContentPlace& place, std::vector<Finding>& out) {
    for (const ContentFacts::Card& card : facts.cards) {
        const EventScript& s = *card.script;
        checkSameAnswers(s, place, out);
        // The amounts the card can be shown at: a follow-up whatever its conditions.
        Amounts amounts(facts);
        // whyNever is called here for its narrowing; its reason is dropped, since a condition that
        // never holds is reported by the check of never drawn cards. A follow-up card keeps the
        // full limits of each value.
        if (!card.followUpTarget)
            for (const Condition& c : s.conditions)
                if (whyNever(c, amounts, facts)) break;
        for (const auto& [answer, name] : answersOf(s)) {
            const auto groups = groupsOf(*answer);
            std::optional<Ending> ending;
            // An answer may execute any one of its groups, so each of them has to end the reign;
            // the first that does not clears the result and stops the loop. If all do, the message
            // describes the ending of the last one.
            for (const EventScript::modifierGroup* g : groups) {
                ending = endsFromEvery(s, *g, amounts, facts);
                if (!ending) break;
            }
            if (groups.empty() || !ending) continue;
            // Still the amounts before the answer, as endsFromEvery changed only its own copy.
            const Range shown = amounts.of(ending->value);
            out.push_back(findingAt(
                Severity::warning, "answer-always-ends",
                place.of(s, std::string(".Results.") + name),
                "the answer " + std::string(name) + " of the card " + cardName(s) +
                    " ends the reign whatever the amounts are: it takes " +
                    valueText(ending->value) + " from any of " + floatText(shown.lo) + " to " +
                    floatText(shown.hi) +
                    (ending->atMax ? " above its maximum " : " below its minimum ") +
                    floatText(ending->limit),
                "soften the change, or narrow the card's conditions if the ending is meant only "
                "for some amounts"));
        }
    }
}

}  // namespace corvel
