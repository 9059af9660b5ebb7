/*
 * Turns the answer to a card into its consequences and shows beforehand what an answer would
 * change. Swipes and additional choices meet in answer(), which finds the result and hook by
 * table; groupToRun() picks one modifier group, whose values are changed first, then its extras,
 * then the deck's follow-up card. Previews use the same tables through previewAnswer() but draw no
 * random numbers, and collect their entries in previewModifiers, a shared list refilled before
 * each handover to the value manager. The managers are reached through instance pointers that may
 * be null, so each is tested before use.
 */
#include "corvel/cards/EventScript.hpp"

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "corvel/cards/CardStack.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TextReplacement.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/addValueToValue.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

using Modification = EventScript::E_ModificationType;
using ResultType = EventScript::resultTypes;
using Answer = EventScript::E_Answer;

// The result and the hook of each answer, in the order of E_Answer.
constexpr std::array kResults = {
    &EventScript::resultGroup::resultLeft,
    &EventScript::resultGroup::resultRight,
    &EventScript::resultGroup::resultUp,
    &EventScript::resultGroup::resultDown,
    &EventScript::resultGroup::additional_choice_0,
    &EventScript::resultGroup::additional_choice_1,
};
// Indexed by the answer's numeric value, as kResults is: a new answer needs its entry at the same
// position in both tables, or an answer would run one result and fire another's hook.
constexpr std::array kHooks = {
    &EventScript::OnSwipeLeft,
    &EventScript::OnSwipeRight,
    &EventScript::OnSwipeUp,
    &EventScript::OnSwipeDown,
    &EventScript::OnAdditionalChoice_0,
    &EventScript::OnAdditionalChoice_1,
};

// The names the text placeholders give the answers.
constexpr std::array<std::pair<const char*, Answer>, 6> kDirectionNames = {{
    {"left", Answer::left},
    {"right", Answer::right},
    {"up", Answer::up},
    {"down", Answer::down},
    {"add0", Answer::additionalChoice0},
    {"add1", Answer::additionalChoice1},
}};

constexpr const char* kNoRandomGroups = "Missing random results-list";

Random& randomSource() {
    return World::current().random();
}

// Uniform over [min, max], both ends included.
int drawInclusive(int min, int max) {
    // An empty or reversed range gives min without a draw: 3 to 1 gives 3.
    if (max <= min) return min;
    // The source leaves out its upper bound, hence the + 1: for 1 to 3 it is asked for Range(1,
    // 4), which yields 1, 2 or 3.
    if (max < std::numeric_limits<int>::max()) return randomSource().Range(min, max + 1);
    // The source's exclusive upper bound can not lie above the largest int: shift the range
    // down by one where that fits.
    if (min > std::numeric_limits<int>::min()) return randomSource().Range(min - 1, max) + 1;
    return randomSource().Range(min, max);
}

float drawInclusive(const EventScript::C_RndRange& range) {
    return randomSource().Range(range.min, range.max);
}

// The amount of the first value of the type; a missing value counts as 0.
float currentAmount(valueDefinitions::values v) {
    // No value manager counts as 0 too, so previews can still be computed without one.
    if (!valueManager::instance) return 0;
    const ValueScript* vs = valueManager::instance->getFirstFittingValue(v);
    return vs ? vs->value : 0;
}

void appendAll(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The six texts that imports and exports address by name, in their column order.
template <class Texts, class Fn>
void forEachNamedText(Texts& texts, Fn fn) {
    // These strings are the keys that setData and SetImportData match and the column names of the
    // export, so renaming one breaks data written under the old name. The template parameter lets
    // the same list serve const and changeable records.
    fn("titleText", texts.titleText);
    fn("questionText", texts.questionText);
    fn("answerLeft", texts.answerLeft);
    fn("answerRight", texts.answerRight);
    fn("answerUp", texts.answerUp);
    fn("answerDown", texts.answerDown);
}

void writeText(const EventScript::eventText& entry) {
    // An entry without a text field is skipped. The placeholders are resolved at this moment;
    // later changes show only when the field is written again.
    if (Text* field = entry.textField.get())
        field->text = TextReplacement::TranslateAndReplace(entry.textContent);
}

}  // namespace

// ---- records ----

bool EventScript::eventTexts::setData(const std::string& variable, const std::string& data) {
    bool found = false;
    forEachNamedText(*this, [&](const char* name, eventText& entry) {
        if (variable != name) return;
        entry.textContent = data;
        found = true;
    });
    // On an unknown name no text has been touched, and the caller gets false besides the warning.
    if (!found) logWarning("The variable '" + variable + "' is unknown and could not be written.");
    return found;
}

std::vector<std::string> EventScript::eventTexts::getCsvHeader() const {
    std::vector<std::string> header;
    forEachNamedText(*this, [&](const char* name, const eventText&) {
        header.push_back(std::string("EventScript.") + name);
    });
    return header;
}

std::vector<std::string> EventScript::eventTexts::getCsvData() const {
    std::vector<std::string> data;
    // Walks the same list as getCsvHeader, which keeps each text under its own column. Empty texts
    // are kept as empty cells for that reason.
    forEachNamedText(
        *this, [&](const char*, const eventText& entry) { data.push_back(entry.textContent); });
    return data;
}

std::vector<std::string> EventScript::modifierGroup::GetTranslatableContent() const {
    std::vector<std::string> terms;
    // Only the extras are asked for terms; the value changes contribute none.
    for (const auto& extra : extras) appendAll(terms, extra.GetTranslatableContent());
    return terms;
}

std::vector<std::string> EventScript::result::GetTranslatableContent() const {
    std::vector<std::string> terms = modifiers.GetTranslatableContent();
    appendAll(terms, modifiersTrue.GetTranslatableContent());
    appendAll(terms, modifiersFalse.GetTranslatableContent());
    // Any of these groups may be drawn at the answer, so the terms of all of them are collected.
    for (const auto& group : randomModifiers) appendAll(terms, group.GetTranslatableContent());
    return terms;
}

std::vector<std::string> EventScript::resultGroup::GetTranslatableContent() const {
    std::vector<std::string> terms;
    for (const result* r : {&resultLeft, &resultRight, &resultUp, &resultDown, &additional_choice_0,
                            &additional_choice_1})
        appendAll(terms, r->GetTranslatableContent());
    return terms;
}

// ---- start and texts ----

void EventScript::start() {
    TranslatableContent::start();
    // The hook fires before the texts are written, so placeholders are resolved after its
    // listeners have made their changes.
    OnCardSpawn.Invoke();
    writeTextFields();
}

void EventScript::writeTextFields() {
    forEachNamedText(textFields, [](const char*, const eventText& entry) { writeText(entry); });
    for (const eventText& entry : textFields.additionalTexts) writeText(entry);
}

void EventScript::SetImportData(const std::string& key, const std::string& data) {
    // The key is checked against the same names before setData is called, so an unknown key gives
    // one warning here and not a second one from setData. The additional texts have no name and
    // can not be reached this way.
    bool known = false;
    forEachNamedText(textFields, [&](const char* name, const eventText&) {
        if (key == name) known = true;
    });
    if (known)
        textFields.setData(key, data);
    else
        logWarning("The variable '" + key + "' is unknown..");
}

std::vector<std::string> EventScript::getTranslatableTerms() {
    // Up and down answers are left out, as the deck leaves them out of its term list.
    std::vector<std::string> terms = {
        textFields.titleText.textContent, textFields.questionText.textContent,
        textFields.answerLeft.textContent, textFields.answerRight.textContent};
    // Terms are appended as they stand: empty and repeated ones are not filtered out here.
    for (const eventText& entry : textFields.additionalTexts) terms.push_back(entry.textContent);
    appendAll(terms, Results.GetTranslatableContent());
    for (const auto& extra : changeExtrasOnCardDespawn)
        appendAll(terms, extra.GetTranslatableContent());
    return terms;
}

// ---- answers ----

EventScript::result& EventScript::resultOf(E_Answer a) {
    return Results.*kResults[static_cast<std::size_t>(a)];
}

mEvent& EventScript::hookOf(E_Answer a) {
    return this->*kHooks[static_cast<std::size_t>(a)];
}

// Maps the numbers 0 and 1 to their answers. Any other number, negative ones included, logs an
// error and gives no answer, so the callers then neither execute nor preview anything.
std::optional<EventScript::E_Answer> EventScript::configuredChoice(int choiceNr) {
    if (choiceNr == 0) return E_Answer::additionalChoice0;
    if (choiceNr == 1) return E_Answer::additionalChoice1;
    logError("ADDITIONAL_CHOICE_" + std::to_string(choiceNr) +
             " is not configured in 'EventScript'.");
    return std::nullopt;
}

void EventScript::answer(E_Answer a) {
    // Unless the card is set to four directions, an up or down swipe does nothing at all: no
    // result, no despawn changes and no hook.
    if (isUpOrDown(a) && swipeType != E_SwipeType::FourDirection) return;
    // The result comes first, so the answer's own hook fires last, after OnCardDespawn, and its
    // listeners find the values already changed.
    computeResult(resultOf(a));
    hookOf(a).Invoke();
}

void EventScript::onLeftSwipe() {
    answer(E_Answer::left);
}

void EventScript::onRightSwipe() {
    answer(E_Answer::right);
}

void EventScript::onUpSwipe() {
    answer(E_Answer::up);
}

void EventScript::onDownSwipe() {
    answer(E_Answer::down);
}

bool EventScript::ExecuteAddtionalChoices(int choiceNr) {
    const std::optional<E_Answer> choice = configuredChoice(choiceNr);
    if (choice) answer(*choice);
    // True says that the number stands for a choice, not that its result changed anything.
    return choice.has_value();
}

void EventScript::AdditionalChoice_0_Selection() {
    answer(E_Answer::additionalChoice0);
}

void EventScript::AdditionalChoice_1_Selection() {
    answer(E_Answer::additionalChoice1);
}

// Runs what the chosen result asks for, then what the card does on despawn whichever answer was
// given. The despawn part runs extras before value changes, the reverse of the order inside a
// modifier group.
void EventScript::computeResult(result& res) {
    ComputeResultTypeDependant(res, true);
    executeExtraChanges(changeExtrasOnCardDespawn);
    for (const resultModifier& rm : changeValueOnCardDespawn) executeValueChange(rm);
    OnCardDespawn.Invoke();
}

void EventScript::ComputeResultTypeDependant(result& res, bool actualizeFollowUpCard) {
    if (res.resultType == ResultType::randomConditions) {
        // Each threshold is drawn between the value's limits, so a condition holds with a
        // chance that grows with the value's position between them.
        for (condition& c : res.conditions) {
            // Drawn before the lookup, so a condition whose value is missing uses up a random
            // number as well.
            const float r = randomSource().value();
            const ValueScript* vs = valueManager::instance
                                        ? valueManager::instance->getFirstFittingValue(c.value)
                                        : nullptr;
            // The condition keeps the bounds it had and is still tested with the others below;
            // only the new threshold is left out.
            if (!vs) {
                logWarning("Missing value type: " + std::string(valueName(c.value)));
                continue;
            }
            // With limits of 0 to 100 and r at 0.3 the bounds become 30 and 100. They are written
            // into the result's own condition, replacing what stood there, and are drawn anew at
            // the next answer.
            c.valueMin = vs->limits.min + r * (vs->limits.max - vs->limits.min);
            c.valueMax = vs->limits.max;
        }
    }
    // Must follow the loop above, since the choice tests the bounds just drawn. If no group is
    // chosen, nothing is executed and the follow-up queue is not advanced either.
    if (const modifierGroup* group = groupToRun(res, true))
        executeValueChanges(*group, actualizeFollowUpCard);
}

bool EventScript::chanceDecides(resultTypes type) {
    return type == ResultType::randomConditions || type == ResultType::random;
}

// Chooses the group without executing it. With atAnswer false, as the previews call it, a result
// that depends on chance gives null instead of being drawn. The pointer leads into res, so it
// holds only while res and its list of random groups stay unchanged.
const EventScript::modifierGroup* EventScript::groupToRun(const result& res, bool atAnswer) {
    switch (res.resultType) {
        case ResultType::simple:
            return &res.modifiers;
        case ResultType::randomConditions:
            if (!atAnswer) return nullptr;
            // At the answer the thresholds are already in the conditions, so from here on they are
            // tested like fixed ones.
            [[fallthrough]];
        case ResultType::conditional:
            return AreConditinsForResultMet(res.conditions) ? &res.modifiersTrue
                                                            : &res.modifiersFalse;
        case ResultType::random:
            if (!atAnswer) return nullptr;
            // Tested before the draw, as an empty list has no index that could be returned.
            if (res.randomModifiers.empty()) {
                logWarning(kNoRandomGroups);
                return nullptr;
            }
            // The upper bound is exclusive: with three groups the index is 0, 1 or 2.
            return &res.randomModifiers[static_cast<std::size_t>(
                randomSource().Range(0, static_cast<int>(res.randomModifiers.size())))];
        default:
            logError("Path not reachable?");
            return nullptr;
    }
}

bool EventScript::AreConditinsForResultMet(const std::vector<condition>& conds) {
    // The loop stops at the first condition that fails. Without a value manager a list with
    // entries fails, while an empty list still holds.
    for (const condition& c : conds)
        if (!valueManager::instance || !valueManager::instance->getConditionMet(c, false))
            return false;
    return true;
}

void EventScript::executeValueChanges(const modifierGroup& group, bool actualizeFollowUpCard) {
    // Changes run in list order, each on the values the earlier ones left, so an add before a set
    // of the same value is overwritten while one after it counts.
    for (const resultModifier& rm : group.valueChanges) executeValueChange(rm);
    executeExtraChanges(group.extras);
    // ConditionsAndEffects passes false and stops here, so its results leave the deck's queue and
    // follow-up card alone.
    if (!actualizeFollowUpCard) return;
    // An answer that ended the game has reset the deck for the next game already; its
    // follow-up belongs to the game that ended.
    const GameStateManager* state = GameStateManager::instance;
    if (state && state->gamestate == GameStateManager::gameOver) return;

    // Without a deck there is no queue to keep.
    CardStack* deck = CardStack::instance;
    if (!deck) return;
    // Counted down before the new card is queued, so this answer does not shorten the delay it is
    // about to set.
    deck->decreaseFollowUpStackTime();
    if (group.followUpCard) {
        // Both ends can be drawn: a range of 0 to 2 gives 0, 1 or 2, and only 0 makes the card
        // follow at once.
        const int delay = drawInclusive(group.followUpDelay.min, group.followUpDelay.max);
        if (delay != 0) {
            // Consulted before queueing, so the card just queued is not the very next one.
            deck->followUpCard = deck->getNextFollowUpCard();
            deck->addToFollowUpStack(group.followUpCard, delay);
        } else {
            // The card goes straight to the front; the queue is not asked for a card in this case.
            deck->followUpCard = group.followUpCard;
        }
    } else {
        deck->followUpCard = deck->getNextFollowUpCard();
    }
}

// Applies one change to the value manager; without one nothing happens and no random number is
// drawn. The set kinds read rndRangeSet and the add kinds rndRangeAdd, so filling in the other
// range has no effect.
void EventScript::executeValueChange(const resultModifier& rm) {
    valueManager* manager = valueManager::instance;
    if (!manager) return;
    switch (rm.modificationType) {
        case Modification::add:
            manager->changeValue(rm.modifier, rm.valueAdd);
            break;
        case Modification::set:
            manager->setValue(rm.modifier, rm.valueSet);
            break;
        case Modification::setRandom:
            manager->setValue(rm.modifier, drawInclusive(rm.rndRangeSet));
            break;
        case Modification::addRandom:
            manager->changeValue(rm.modifier, drawInclusive(rm.rndRangeAdd));
            break;
        case Modification::setRandInt:
            // The draw is a fraction and is rounded afterwards: in a range of 1 to 3, draws below
            // 1.5 become 1, while the wider stretch between 1.5 and 2.5 becomes 2.
            manager->setValue(rm.modifier, roundToEven(drawInclusive(rm.rndRangeSet)));
            break;
        case Modification::addRandInt:
            manager->changeValue(rm.modifier, roundToEven(drawInclusive(rm.rndRangeAdd)));
            break;
        default:
            break;
    }
}

void EventScript::executeExtraChanges(const std::vector<C_AdditionalModifiers>& extras) {
    for (const C_AdditionalModifiers& extra : extras) {
        // Each change is complete, saved included, before the next one starts.
        switch (extra.targetType) {
            case E_ModifierTargetType::item:
                Inventory_ChangeItem::executeItemChange(extra.itemChange);
                break;
            case E_ModifierTargetType::dictionary:
                GameDictionary::executeDictionaryResult(extra.dictionaryChange);
                break;
            // Quests, timeline and game log are optional: without them the change is skipped.
            case E_ModifierTargetType::quest:
                if (Quests::instance) Quests::instance->computeQuestChange(extra.questChange);
                break;
            case E_ModifierTargetType::timeline:
                // A record without its event is reported by the timeline.
                if (Timeline::instance) Timeline::instance->AddHistoryEvent(extra.historyEvent);
                break;
            case E_ModifierTargetType::gamelog:
                if (GameLogger::instance)
                    GameLogger::instance->addGameLog(extra.newGameLog.text,
                                                     extra.newGameLog.subLogSelection);
                break;
            default:
                // A target type added to the enum ends up here, with a warning and no change,
                // until it gets a case of its own.
                logWarning("Modification for Type '" + memberName(extra.targetType) +
                           "' is not implemented yet.");
                break;
        }
    }
}

// ---- previews ----

void EventScript::previewAnswer(E_Answer a) {
    // Previews of an answer shown before are dropped first, so that none of them stays beside the
    // new ones.
    if (valueManager::instance) valueManager::instance->clearAllPreviews();
    computeResultPreview(resultOf(a));
    // For the additional choices only the result is previewed, not their hook or OnCardDespawn.
    if (isAdditionalChoice(a)) return;
    computeEventResultsPreview(hookOf(a));
    computeEventResultsPreview(OnCardDespawn);
}

void EventScript::onLeftSpwipePreview() {
    previewAnswer(E_Answer::left);
}

void EventScript::onRightSpwipePreview() {
    previewAnswer(E_Answer::right);
}

void EventScript::onUpSpwipePreview() {
    previewAnswer(E_Answer::up);
}

void EventScript::onDownSpwipePreview() {
    previewAnswer(E_Answer::down);
}

void EventScript::PreviewAddtionalChoices(int choiceNr) {
    if (const std::optional<E_Answer> choice = configuredChoice(choiceNr)) previewAnswer(*choice);
}

void EventScript::AdditionalChoice_0_Preview() {
    previewAnswer(E_Answer::additionalChoice0);
}

void EventScript::AdditionalChoice_1_Preview() {
    previewAnswer(E_Answer::additionalChoice1);
}

void EventScript::onSwipePreviewReset() {
    // Both copies are emptied: the list kept here and the previews the value manager holds.
    previewModifiers.clear();
    if (valueManager::instance) valueManager::instance->clearAllPreviews();
}

// Rebuilds previewModifiers from one result without executing or drawing anything. The list is
// handed over even when it stays empty.
void EventScript::computeResultPreview(const result& res) {
    previewModifiers.clear();
    switch (res.resultType) {
        case ResultType::randomConditions:
            // Which group applies is drawn at the answer: both are shown as uncertain.
            addGroupPreviews(res.modifiersTrue, false);
            addGroupPreviews(res.modifiersFalse, false);
            break;
        case ResultType::random:
            if (res.randomModifiers.empty())
                logWarning(kNoRandomGroups);
            else
                for (const modifierGroup& group : res.randomModifiers)
                    addGroupPreviews(group, true);
            break;
        default:
            // Simple and conditional results end up here. Conditions are tested against the values
            // as they are now, so the group shown is the one that would run if nothing changes
            // before the answer.
            if (const modifierGroup* group = groupToRun(res, false)) addGroupPreviews(*group, true);
            break;
    }
    handPreviewsOver();
}

// Appends one entry per value change and leaves clearing the list to the caller, so that several
// groups can be shown together. The flag certain matters for plain add and set only; the random
// kinds are uncertain in any case.
void EventScript::addGroupPreviews(const modifierGroup& group, bool certain) {
    for (const resultModifier& rm : group.valueChanges) {
        resultModifierPreview preview;
        preview.resultModification.modifier = rm.modifier;
        switch (rm.modificationType) {
            case Modification::add:
                preview.resultModification.valueAdd = rm.valueAdd;
                preview.modificationIsRandomIndependant = certain;
                break;
            case Modification::set:
                // A preview is expressed as a difference: setting a value to 50 that stands at 30
                // is shown as +20. Earlier changes in the same group are not taken into account.
                preview.resultModification.valueAdd = rm.valueSet - currentAmount(rm.modifier);
                preview.modificationIsRandomIndependant = certain;
                break;
            default:
                // The amount is drawn only at the answer, so 0 stands in for it and the entry is
                // marked as not independent of chance.
                preview.resultModification.valueAdd = 0;
                preview.modificationIsRandomIndependant = false;
                break;
        }
        previewModifiers.push_back(preview);
    }
}

void EventScript::computeEventResultsPreview(const mEvent& hook) {
    for (const HookCall& call : hook.calls) {
        // Whatever method the call names, an addValueToValue target is previewed alike.
        if (call.component != "addValueToValue") continue;
        const SceneObject* target = call.target.get();
        const addValueToValue* adder = target ? target->GetComponent<addValueToValue>() : nullptr;
        if (!adder) continue;
        // Each adder found starts a list of its own and hands it over separately, so afterwards
        // previewModifiers holds the entries of the last one only.
        previewModifiers.clear();
        for (const auto& entry : adder->valuesToChange) {
            resultModifierPreview preview;
            preview.resultModification.modifier = entry.lArgument;
            // The amount comes from the right-hand value as it is now: one at 10 with a multiplier
            // of -2 previews a change of -20 on the left-hand value.
            preview.resultModification.valueAdd = currentAmount(entry.rArgument) * entry.multiplier;
            previewModifiers.push_back(preview);
        }
        handPreviewsOver();
    }
}

void EventScript::handPreviewsOver() const {
    if (valueManager* manager = valueManager::instance) manager->setPreviews(previewModifiers);
}

// ---- text previews ----

EventScript::result* EventScript::GetResultByDirectionString(const std::string& direction) {
    // The name must match exactly, upper and lower case included; anything else gives a warning
    // and null.
    for (const auto& [name, a] : kDirectionNames)
        if (direction == name) return &resultOf(a);
    logWarning("The swipe direction '" + direction +
               "' for the text replacement can not be determined. Possible strings are "
               "'left','right','up','down','add0' or 'add1'");
    return nullptr;
}

// Works out how much the answer in this direction would change v. Both outputs must be set by the
// caller beforehand: newValue is added to, and randomIndependent is only ever turned to false
// here. An unknown direction leaves both as they were.
void EventScript::computeTextPreview(const std::string& direction, valueDefinitions::values v,
                                     float& newValue, bool& randomIndependent) {
    const result* res = GetResultByDirectionString(direction);
    if (!res) return;
    // Returns before any change is added up, so newValue keeps the caller's number and only the
    // flag tells that chance decides.
    if (chanceDecides(res->resultType)) {
        randomIndependent = false;
        return;
    }
    const modifierGroup* group = groupToRun(*res, false);
    if (!group) return;
    // Follows the changes of v in list order. For a value at 30 and newValue starting at 0, an add
    // of 5, a set to 50 and an add of 3 give 5, then 20, then 23.
    for (const resultModifier& rm : group->valueChanges) {
        if (rm.modifier != v) continue;
        switch (rm.modificationType) {
            case Modification::add:
                newValue += rm.valueAdd;
                break;
            case Modification::set:
                // A set replaces whatever the earlier changes added up to.
                newValue = rm.valueSet - currentAmount(v);
                break;
            default:
                // A random kind discards the sum so far. Later changes in the list still count
                // from 0, but the flag stays false.
                newValue = 0;
                randomIndependent = false;
                break;
        }
    }
}

}  // namespace corvel
