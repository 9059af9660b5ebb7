/*
 * Keeps the list of registered values and routes changes, previews and condition tests to those of
 * a given type. Changes walk every match, while a preview and the right side of a comparison take
 * the first one. A condition passes from getConditionMet to verdictOf, which picks the test for
 * its kind; an empty verdict moves on to the next match. Values bracket their limit hooks with a
 * begin and an end call, which keep a stack whose top is the limit being answered.
 */
#include "corvel/values/valueManager.hpp"

#include <optional>
#include <string>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/ItemsHeld.hpp"
#include "corvel/text/ChangeDisplay.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

// Each thread has its own pointer, null until a manager awakes on that thread, so callers must
// test it before use.
thread_local valueManager* valueManager::instance = nullptr;

namespace {

using Condition = EventScript::condition;
using ConditionType = EventScript::E_ConditionType;
using CompareType = EventScript::E_ConditionCompareType;
using ItemCompareType = EventScript::E_ItemCompareType;

// Copies the view into a string because the log messages are joined with +.
std::string valueTypeText(valueDefinitions::values v) {
    return std::string(valueName(v));
}

// Entries without a display in the scene are skipped.
void showChange(const ValueScript& vs, float number) {
    if (vs.UserInterface.showActualization)
        showOnInfoDisplay(vs.UserInterface.miniatureSprite.get(), number);
}

// A condition is asked of each value of its type in registry order and the first verdict
// decides. Each kind answers for one value; it gives no verdict where the decision passes on
// to the next value of the type: an unknown compare type, an unknown item compare type, an
// unknown condition type.

using Verdict = std::optional<bool>;

// standard: the value's amount within the bounds, both inclusive.
Verdict amountInBounds(const Condition& cond, const ValueScript& left, bool showDebug) {
    // With bounds 20 and 80, the amounts 20 and 80 are met and 80.5 is not. Bounds in reverse
    // order, such as 80 and 20, are met by no amount.
    const bool met = cond.valueMin <= left.value && left.value <= cond.valueMax;
    if (showDebug) {
        logInfo(std::string(met ? "True: " : "False: ") + floatText(cond.valueMin) + " " +
                floatText(left.value) + " " + floatText(cond.valueMax));
        logInfo(left.gameObject().name);
    }
    return met;
}

// compareValues: the value's amount against that of the first value of the right type; false
// without one, whatever the compare type.
Verdict amountComparedToRightValue(const Condition& cond, const ValueScript& left,
                                   const valueManager& manager, bool showDebug) {
    // The right side is the first match even when the left one is a later value of its type.
    const ValueScript* right = manager.getFirstFittingValue(cond.rValue);
    if (!right) {
        if (showDebug) logError("The value '" + valueTypeText(cond.rValue) + "' is null.");
        // This false is a verdict, not an empty one, so further values of the left type are not
        // asked.
        return false;
    }
    return valueManager::compareAmounts(cond.compareType, left.value, right->value);
}

// items: the count held against the condition's amount.
Verdict heldCountCompared(const Condition& cond) {
    // The count does not depend on the value being asked, yet the condition gets this far only if
    // a value of its type is registered.
    const int held = heldItemCount(cond.item.get());
    switch (cond.itemCompareType) {
        case ItemCompareType::greaterThan:
            return held > cond.itemCmpValue;
        case ItemCompareType::equals:
            return held == cond.itemCmpValue;
        case ItemCompareType::lessThan:
            return held < cond.itemCmpValue;
    }
    return std::nullopt;
}

// dictionaryEquals: the dictionary's entry equals the comparer.
Verdict dictionaryEntryEquals(const Condition& cond) {
    return dictionaryEquals(cond.gamedictionary_key, cond.gamedictionary_comparer);
}

// Reported for each value of the type it is asked of.
Verdict unknownConditionType(const Condition& cond) {
    logError("The evaluation type '" + memberName(cond.type) +
             "' for the condition is not implemented yet.");
    return std::nullopt;
}

// What one value of the condition's type answers.
Verdict verdictOf(const Condition& cond, const ValueScript& left, const valueManager& manager,
                  bool showDebug) {
    switch (cond.type) {
        case ConditionType::standard:
            return amountInBounds(cond, left, showDebug);
        case ConditionType::compareValues:
            return amountComparedToRightValue(cond, left, manager, showDebug);
        case ConditionType::items:
            return heldCountCompared(cond);
        case ConditionType::dictionaryEquals:
            return dictionaryEntryEquals(cond);
    }
    return unknownConditionType(cond);
}

}  // namespace

void valueManager::awake() {
    // A second manager does not take over: the first stays the instance, and the later one is
    // still marked as awake.
    if (instance)
        logError("Multiple value managers, this is error prone.");
    else
        instance = this;
    awaked = true;
}

void valueManager::onDestroy() {
    // The check keeps the destruction of a surplus manager from clearing the pointer to the one in
    // use.
    if (instance == this) instance = nullptr;
}

const C_LimitReached* valueManager::limitBeingReached() const {
    // The pointer leads into the vector, so a nested begin or the matching end can invalidate it.
    // Read it during the hook and do not store it.
    return limitHooks_.empty() ? nullptr : &limitHooks_.back();
}

void valueManager::beginLimitHook(C_LimitReached reached) {
    limitHooks_.push_back(std::move(reached));
}

void valueManager::endLimitHook() {
    // Ends must mirror the begins, since the latest entry is the one removed. An end without a
    // begin does nothing, as popping an empty vector would be undefined behaviour.
    if (!limitHooks_.empty()) limitHooks_.pop_back();
}

void valueManager::registerValueScript(ValueScript* vs) {
    // Appends without looking for duplicates, so the order of registration settles which value of
    // a type counts as the first.
    values.emplace_back(vs);
}

ValueScript* valueManager::getFirstFittingValue(valueDefinitions::values v) const {
    for (const auto& ref : values)
        if (ValueScript* vs = ref.get(); vs && vs->valueType == v) return vs;
    return nullptr;
}

template <class Change>
void valueManager::changeEachOfType(valueDefinitions::values type, Change change) {
    bool found = false;
    // By index: a hook fired by a change may register further values.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Fetched afresh on each pass, since growth of the vector can move its entries. The size
        // is reread too, so a value registered during the walk is also reached by it.
        ValueScript* vs = values[i].get();
        if (!vs || vs->valueType != type) continue;
        // Duplicates are reported but still changed: three values of one type give two warnings
        // and three changes.
        if (found) logWarning("Multiple values of the same type detected: " + valueTypeText(type));
        found = true;
        change(*vs);
    }
    if (!found) logWarning("Missing value type: " + valueTypeText(type));
}

void valueManager::changeValue(valueDefinitions::values type, float valueAdd) {
    changeEachOfType(type, [&](ValueScript& vs) {
        vs.addValue(valueAdd);
        // The requested change, not the one left after clamping.
        showChange(vs, valueAdd);
    });
}

void valueManager::addValue(valueDefinitions::values type, float valueAdd) {
    changeValue(type, valueAdd);
}

void valueManager::setValue(valueDefinitions::values type, float valueToSet) {
    changeEachOfType(type, [&](ValueScript& vs) {
        const float old = vs.value;
        vs.setValue(valueToSet);
        // Reads the amount back after the set. If 40 is asked to become 120 and the value settles
        // at 100, the display gets 60.
        showChange(vs, vs.value - old);
    });
}

void valueManager::setRandomValues() {
    // Values marked keepValue are passed over. The index stays usable if the list grows during a
    // call, where an iterator might not.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (ValueScript* vs = values[i].get(); vs && !vs->keepValue) vs->setValueRandom();
}

void valueManager::saveAllMinMaxValues() {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (ValueScript* vs = values[i].get()) vs->saveMinMax();
}

std::optional<bool> valueManager::compareAmounts(CompareType type, float l, float r) {
    switch (type) {
        case CompareType::greaterThan:
            return l > r;
        case CompareType::greaterThanOrEqual:
            return l >= r;
        case CompareType::equals:
            return l == r;
        case CompareType::equalsAsInt:
            // Both sides are rounded first, so amounts such as 4.1 and 4.2 can match here, while
            // equals needs identical floats.
            return roundToEven(l) == roundToEven(r);
        case CompareType::lessThan:
            return l < r;
        case CompareType::lessThanOrEqual:
            return l <= r;
    }
    // Reached by a number that names no enumerator. Returning nothing instead of false lets
    // getConditionMet ask the next value.
    return std::nullopt;
}

bool valueManager::getConditionMet(const Condition& cond, bool showDebug) const {
    for (const auto& ref : values) {
        const ValueScript* left = ref.get();
        if (!left || left->valueType != cond.value) continue;
        // Tests whether there is a verdict, not whether it is true, so a false one also ends the
        // search. With two values of the type at 10 and 50 and bounds of 40 to 60, the answer is
        // false because the 10 is asked first.
        if (const Verdict verdict = verdictOf(cond, *left, *this, showDebug)) return *verdict;
    }
    // No value of the type, or none of them gave a verdict.
    return false;
}

bool valueManager::AreConditinsForResultMet(const std::vector<Condition>& cond) const {
    // An empty list has nothing to fail and counts as met.
    for (const Condition& c : cond)
        if (!getConditionMet(c, false)) return false;
    return true;
}

void valueManager::testForDuplicatesAndMissingValues() {
    if (!awaked) {
        logWarning(
            "Test for duplicates and missing value types is only possible if lumen is in play "
            "mode.");
        return;
    }

    int collisions = 0;
    for (const auto& ref : values) {
        const ValueScript* vs = ref.get();
        if (!vs) continue;
        // The count includes the value itself, so more than one means a duplicate. Each value
        // involved adds to the total: two values sharing a type make 2 collisions, not 1.
        int sameType = 0;
        for (const auto& other : values)
            if (other && other->valueType == vs->valueType) ++sameType;
        if (sameType > 1) {
            logError("Multible valueScripts with the type '" + valueTypeText(vs->valueType) +
                     "' detected. Detection on scenenode '" + vs->gameObject().name + "'.");
            ++collisions;
        }
    }
    if (collisions == 0)
        logInfo("No duplicate value types within the value scripts detected.");
    else
        logInfo(std::to_string(collisions) +
                " collisions for value types within the value scripts detected.");

    // The second pass goes from the known types to the values. A type held by several values is
    // logged here as well but does not count as missing.
    int missing = 0;
    // The game's declared types follow the built-in ones.
    for (const std::string& name : valueTypeNames()) {
        int assigned = 0;
        for (const auto& ref : values)
            if (ref && valueTypeText(ref->valueType) == name) ++assigned;
        if (assigned == 0) {
            logWarning("Value type '" + name + "' is not assigned to any 'valueScript'.");
            ++missing;
        } else if (assigned > 1) {
            logError("Value type '" + name + "' is not assigned to " + std::to_string(assigned) +
                     " 'valueScript'.");
        }
    }
    if (missing == 0)
        logInfo("All value types are linked to value scripts.");
    else
        logWarning(std::to_string(missing) + " value types are not linked to value scripts.");
}

void valueManager::setPreview(valueDefinitions::values type, float valueChange,
                              bool randomIndependant) {
    // A preview goes to the first match alone, unlike changeValue, which reaches every value of
    // the type.
    if (ValueScript* vs = getFirstFittingValue(type))
        vs->setPreviewValues(valueChange, randomIndependant);
    else
        logWarning("Missing value type for preview: " + valueTypeText(type));
}

void valueManager::setPreviews(const std::vector<EventScript::resultModifierPreview>& previews) {
    for (const auto& p : previews)
        setPreview(p.resultModification.modifier, p.resultModification.valueAdd,
                   p.modificationIsRandomIndependant);
}

void valueManager::clearAllPreviews() {
    // Goes through the whole registry, because no record is kept of which values were given a
    // preview.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (ValueScript* vs = values[i].get()) vs->clearPreviewValues();
}

}  // namespace corvel
